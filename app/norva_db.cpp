// norva-db: the embedded database's command-line tool.
//   norva-db [--conn TEXT | --dir FOLDER --db NAME] create [--demo]
//     --demo loads the demo plant; for a database other than MES_QOR and MES_TAMSE it also creates
//     those two sites, each with its own small plant.
//   norva-db [--conn TEXT | --dir FOLDER --db NAME] exec ["STATEMENT"]   (else one batch per stdin line)

#include "platform/db/recordset.h"
#include "platform/db/tsql.h"
#include "platform/system/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "usage: norva-db [--conn TEXT | --dir FOLDER --db NAME] create [--demo]\n"
             "       norva-db [--conn TEXT | --dir FOLDER --db NAME] exec [\"STATEMENT\"]\n";
    err().flush();
    return 2;
}

// The schema and the demo plants, built into the program.
QString plantScript(const QString &name)
{
    QFile f(QStringLiteral(":/db/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs SQLite text directly on a database file (schema and demo are written for SQLite).
bool runScript(sqlite3 *handle, const QString &sql, const QString &what)
{
    char *msg = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        err() << "ERR " << what << ": " << QString::fromUtf8(msg ? msg : "failed") << "\n";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// The two sites the site choice switches to; each has a small demo plant of its own.
bool isSite(const QString &name)
{
    return name.compare(QLatin1String("MES_QOR"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("MES_TAMSE"), Qt::CaseInsensitive) == 0;
}

// Fills the one-row setup table the demo files read: this PC's address and the database's name,
// as bound values.
bool writeSetup(sqlite3 *handle, const QString &name)
{
    if (!runScript(handle, QStringLiteral("BEGIN; CREATE TEMP TABLE norva_setup (terminal_ip TEXT, site TEXT);"),
                   QStringLiteral("setup")))
        return false;
    sqlite3_stmt *insert = nullptr;
    const QByteArray ip = platform::terminalAddress().toUtf8();
    const QByteArray site = name.toUtf8();
    bool ok = sqlite3_prepare_v2(handle, "INSERT INTO norva_setup VALUES (?1, ?2)", -1, &insert, nullptr) == SQLITE_OK
              && sqlite3_bind_text(insert, 1, ip.constData(), int(ip.size()), SQLITE_TRANSIENT) == SQLITE_OK
              && sqlite3_bind_text(insert, 2, site.constData(), int(site.size()), SQLITE_TRANSIENT) == SQLITE_OK
              && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    if (!ok)
        err() << "ERR setup: " << QString::fromUtf8(sqlite3_errmsg(handle)) << "\n";
    return ok;
}

bool createDatabase(const QString &folder, const QString &name, bool demo)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
    // The old file goes with its journal files, so no stale one lies beside the new file.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(file + suffix) && !QFile::remove(file + suffix)) {
            err() << "ERR cannot replace " << file + suffix << "\n";
            return false;
        }
    }
    sqlite3 *handle = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &handle) != SQLITE_OK) {
        err() << "ERR cannot create " << file << "\n";
        sqlite3_close(handle);
        return false;
    }
    db::tsql::install(handle);
    bool ok = runScript(handle, QStringLiteral("PRAGMA journal_mode=WAL;"), QStringLiteral("journal"));
    if (ok)
        ok = runScript(handle, plantScript(QStringLiteral("schema.sql")), QStringLiteral("schema.sql"));
    if (ok && demo) {
        const QString demoName = isSite(name) ? QStringLiteral("demo-site.sql") : QStringLiteral("demo.sql");
        ok = writeSetup(handle, name)
             && runScript(handle, plantScript(demoName), demoName)
             && runScript(handle, QStringLiteral("DROP TABLE norva_setup; COMMIT;"), QStringLiteral("setup"));
    }
    sqlite3_close(handle);
    if (!ok) {
        // Nothing half-made stays behind to pass for a plant.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
    }
    return ok;
}

void printResult(const db::Result &r)
{
    if (!r.hasRows) {
        out() << "(" << r.totalAffected() << " rows affected)\n";
        return;
    }
    out() << r.columns.join(QLatin1Char('\t')) << "\n";
    for (size_t row = 0; row < r.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c) {
            const db::Value v = r.value(row, c);
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out() << cells.join(QLatin1Char('\t')) << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString conn, dir, name = QStringLiteral("MES_NORVA");
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (args.isEmpty())
            return usage();
        if (opt == QLatin1String("--conn"))
            conn = args.takeFirst();
        else if (opt == QLatin1String("--dir"))
            dir = args.takeFirst();
        else if (opt == QLatin1String("--db"))
            name = args.takeFirst();
        else
            return usage();
    }
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (conn.isEmpty()) {
        if (dir.isEmpty())
            dir = QStringLiteral("data");
        conn = QStringLiteral("DRIVER={SQL Server};Server=file:%1;UID=sa;PWD=; database =%2;")
                   .arg(QFileInfo(dir).absoluteFilePath(), name);
    }

    if (command == QLatin1String("create")) {
        const bool demo = args.contains(QStringLiteral("--demo"));
        const db::ConnectionString cs = db::ConnectionString::parse(conn);
        QString server = cs.value(QStringLiteral("Server"));
        if (!server.startsWith(QLatin1String("file:"))) {
            err() << "ERR create works on the embedded database only (Server=file:<folder>)\n";
            return 1;
        }
        const QString folder = QFileInfo(server.mid(5)).absoluteFilePath();
        const QString dbName = cs.value(QStringLiteral("database")).trimmed();
        bool ok = createDatabase(folder, dbName, demo);
        if (ok && demo && !isSite(dbName)) {
            // The site choice switches to the plant's other two databases.
            for (const QString &site : {QStringLiteral("MES_QOR"), QStringLiteral("MES_TAMSE")})
                ok = ok && createDatabase(folder, site, true);
        }
        if (!ok)
            return 1;
        out() << "created " << QDir(folder).filePath(dbName + QStringLiteral(".db")) << "\n";
        return 0;
    }

    if (command == QLatin1String("exec")) {
        db::Connection c;
        try {
            c.Open(conn);
        } catch (const db::Error &e) {
            out() << "ERR " << e.number() << ": " << e.description() << "\n";
            return 1;
        }
        QStringList batches;
        if (!args.isEmpty()) {
            batches << args.join(QLatin1Char(' '));
        } else {
            QTextStream in(stdin);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (!line.trimmed().isEmpty())
                    batches << line;
            }
        }
        int status = 0;
        for (const QString &sql : batches) {
            try {
                printResult(c.Execute(sql));
            } catch (const db::Error &e) {
                out() << "ERR " << e.number() << ": " << e.description() << "\n";
                status = 1;
            }
            out().flush();
        }
        return status;
    }
    return usage();
}
