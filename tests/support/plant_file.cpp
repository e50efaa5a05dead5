/*
 * Opens one existing plant database file read-write through the SQLite C API, installs the tsql
 * functions and attaches the folder's tempdb.db as tempdb. run() reports failure as text, while
 * rows() throws std::runtime_error; value() and number() build on rows(). dbFile() reads a file
 * from the checkout's db folder and throws if it is missing.
 */
#include "plant_file.h"

#include "platform/db/tsql.h"
#include "temp_plant.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <stdexcept>

namespace testing_support {

PlantFile::PlantFile(const QString &folder, const QString &name)
{
    const QByteArray file = QDir(folder).filePath(name + QStringLiteral(".db")).toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of leaving an empty database
    // behind.
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.toStdString());
    db::tsql::install(m_db);
    const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS tempdb")
                               .arg(QDir(folder).filePath(QStringLiteral("tempdb.db")).replace(QLatin1Char('\''), QStringLiteral("''")));
    if (!run(attach).isEmpty())
        throw std::runtime_error("cannot attach tempdb");
}

PlantFile::~PlantFile()
{
    sqlite3_close_v2(m_db);
}

QString PlantFile::run(const QString &sql)
{
    char *err = nullptr;
    // sqlite3_exec runs the statements one after another and stops at the first error.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // When SQLite supplies no message, the text becomes "error <code>".
    const QString msg = err ? QString::fromUtf8(err) : QStringLiteral("error %1").arg(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK ? QString() : msg;
}

std::vector<QStringList> PlantFile::rows(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error("query refused: " + std::string(sqlite3_errmsg(m_db)) + "\n" + sql.toStdString());
    std::vector<QStringList> out;
    int rc;
    // Every column is read as text; a NULL gives a null QString.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            row << (t ? QString::fromUtf8(t) : QString());
        }
        out.push_back(row);
    }
    // The message is taken before finalize and thrown only when stepping ended on something other
    // than SQLITE_DONE.
    const std::string err = sqlite3_errmsg(m_db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error("query failed: " + err);
    return out;
}

QString PlantFile::value(const QString &sql)
{
    const auto r = rows(sql);
    // An empty result or a row without columns gives an empty string; a NULL first value gives a
    // null QString.
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

QString dbFile(const QString &fileName)
{
    QFile f(QDir(sourceDir()).filePath(QStringLiteral("db/") + fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing db/" + fileName.toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace testing_support
