/*
 * Creates a temporary folder of embedded SQLite plant databases for one test and fills them with
 * plain SQLite SQL. Each exec opens or creates the named file, installs the tsql functions and
 * attaches the folder's tempdb.db. It then runs the statements, closes the file and throws with
 * SQLite's message on failure. create() loads db/schema.sql or only writes user_version, and
 * createDemo() runs db/demo.sql on top of the schema.
 */
#include "temp_plant.h"

#include "platform/db/tsql.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <stdexcept>

namespace testing_support {

QString sourceDir()
{
    return QStringLiteral(NORVA_SOURCE_DIR);
}

// QTemporaryDir replaces the XXXXXX with a unique suffix and removes the folder when the plant is
// destroyed.
TempPlant::TempPlant() : m_dir(QDir::temp().filePath(QStringLiteral("norva-test-XXXXXX")))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

void TempPlant::exec(const QString &name, const QString &sql)
{
    execIn(folder(), name, sql);
}

void execIn(const QString &folder, const QString &name, const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QDir(folder).filePath(name + QStringLiteral(".db")).toUtf8();
    // sqlite3_open creates the database file when it does not exist yet.
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the test database");
    db::tsql::install(db);
    const QByteArray attach = "ATTACH DATABASE '" + QDir(folder).filePath(QStringLiteral("tempdb.db")).toUtf8() + "' AS tempdb";
    // ATTACH creates tempdb.db in the folder the first time any database there is opened.
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed: " + msg);
}

void TempPlant::create(const QString &name, bool withSchema)
{
    QString sql;
    if (withSchema) {
        QFile f(QDir(sourceDir()).filePath(QStringLiteral("db/schema.sql")));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("db/schema.sql is missing");
        sql = QString::fromUtf8(f.readAll());
    }
    // Even without the schema one statement runs, so X.db exists afterwards with user_version 0.
    // An empty schema.sql takes the same path.
    exec(name, sql.isEmpty() ? QStringLiteral("PRAGMA user_version = 0;") : sql);
}

void TempPlant::createDemo(const QString &name, const QString &terminalIp)
{
    create(name, true);
    QFile f(QDir(sourceDir()).filePath(QStringLiteral("db/demo.sql")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/demo.sql is missing");
    QString ip = terminalIp;
    // The terminal address sits in norva_setup only for this one exec, so demo.sql can read it.
    // Its quotes are doubled, so o'k becomes 'o''k'.
    exec(name, QStringLiteral("CREATE TABLE norva_setup (terminal_ip TEXT); INSERT INTO norva_setup VALUES ('%1');")
                       .arg(ip.replace(QLatin1Char('\''), QStringLiteral("''")))
                   + QString::fromUtf8(f.readAll()) + QStringLiteral("DROP TABLE norva_setup;"));
}

QString TempPlant::connectionText(const QString &name) const
{
    // For folder /tmp/norva-test-abc and name MES_NORVA the text reads
    // "...Server=file:/tmp/norva-test-abc;...database =MES_NORVA;".
    return QStringLiteral("DRIVER={SQL Server};Server=file:%1;UID=sa;PWD=;database =%2;").arg(folder(), name);
}

} // namespace testing_support
