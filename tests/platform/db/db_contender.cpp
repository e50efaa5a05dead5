// One terminal of the contention test: opens the embedded plant of a folder and runs statement
// lists that read before they write, each in its own transaction. Prints how many failed and why.
//   db_contender FOLDER DATABASE LISTS

#include "platform/db/connection.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    db::Connection conn;
    conn.Open(QStringLiteral("DRIVER={SQL Server};Server=file:%1;UID=sa;PWD=;database =%2;")
                  .arg(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])));
    const int lists = std::atoi(argv[3]);
    int failed = 0;
    QString last;
    for (int i = 0; i < lists; ++i) {
        try {
            conn.BeginTrans();
            conn.Execute(QStringLiteral("IF EXISTS (SELECT 1 FROM counter WHERE id = 1)\n"
                                        "UPDATE counter SET n = n + 1 WHERE id = 1\n"
                                        "ELSE\nINSERT INTO counter VALUES (1, 1)"));
            conn.Execute(QStringLiteral("INSERT INTO seen (n) SELECT n FROM counter WHERE id = 1"));
            conn.CommitTrans();
        } catch (const db::Error &e) {
            ++failed;
            last = e.description();
            try {
                conn.RollbackTrans();
            } catch (const db::Error &) {
            }
        }
    }
    std::printf("%d failed %s\n", failed, last.toUtf8().constData());
    return failed == 0 ? 0 : 1;
}
