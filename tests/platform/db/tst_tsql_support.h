/*
 * Shared helpers for the dialect tests. `render` runs a statement on a connection and flattens its
 * rows, or its refusal, into one comparable string. `translated` shows the statements the cached
 * compiler produces. `EmbeddedPlant` builds a fresh temporary database with small case-insensitive
 * tables before each test and then opens its connection. `SetUp` fixes the program clock before
 * anything else runs, and `TearDown` releases it, so each test sees one instant and later tests
 * see the real clock.
 */
#pragma once

// Fixture of the dialect tests: an embedded plant database with a few small tables, a
// connection to it and the program clock fixed at 2024-03-05 14:07:09.124.

#include "platform/db/recordset.h"
#include "platform/db/tsql.h"
#include "platform/system/clock.h"

#include "../../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tsql_test {

// The rows of a result as "a|b;c|d", Null as NULL; a failure as "ERR <number> <description>".
inline QString render(db::Connection &conn, const QString &sql)
{
    // Only `db::Error` is caught, so a refused statement becomes a string the test can compare,
    // while any other exception still fails the test.
    try {
        const db::Result r = conn.Execute(sql);
        QStringList rows;
        for (size_t row = 0; row < r.rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < r.columnCount(); ++col)
                cells << (r.isNull(row, col) ? QStringLiteral("NULL") : r.value(row, col).toString());
            // Cells join with '|' and rows with ';', so two rows of two columns read
            // "1|abc;2|Def". An empty result and a single empty text cell both render as "".
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    } catch (const db::Error &e) {
        return QStringLiteral("ERR %1 %2").arg(e.number()).arg(e.description());
    }
}

// The SQLite text of a statement, for failure messages.
inline std::string translated(const char *sql)
{
    try {
        const auto batch = db::tsql::compile(QString::fromUtf8(sql));
        // The condition prefix appears only when the batch has one, giving "IF c THEN s1; s2; ",
        // with "ELSE ..." appended only when else statements exist.
        std::string out = batch->condition.empty() ? std::string() : "IF " + batch->condition + " THEN ";
        for (const std::string &s : batch->statements)
            out += s + "; ";
        if (!batch->elseStatements.empty()) {
            out += "ELSE ";
            for (const std::string &s : batch->elseStatements)
                out += s + "; ";
        }
        return out;
    } catch (const db::Error &e) {
        return "refused: " + e.description().toStdString();
    }
}

struct EmbeddedPlant : ::testing::Test
{
    // `plant` is declared before `conn`, so members are destroyed in reverse order: the connection
    // is closed before the temporary database is removed.
    testing_support::TempPlant plant;
    db::Connection conn;

    static QString name() { return QStringLiteral("MES_NORVA"); }

    void SetUp() override
    {
        // The clock is fixed first, so anything reading the time while the tables are built, or
        // during the test, sees the same instant.
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 124)));
        plant.create(name());
        plant.exec(name(), QStringLiteral(
            "CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT COLLATE SQLSERVER_CI, code TEXT COLLATE SQLSERVER_CI,"
            " qty NUMERIC, bad NUMERIC, shift TEXT COLLATE SQLSERVER_CI, sdate TEXT COLLATE SQLSERVER_CI,"
            " stime TEXT COLLATE SQLSERVER_CI, lot TEXT COLLATE SQLSERVER_CI);"
            "INSERT INTO item VALUES (1, 'abc', 'A1', 10, 5, '1', '2024-03-05', '08:00', 'L1선진행재고'),"
            " (2, 'Def', 'B2', 2, 3, '0', '2024-03-04', '23:50', 'L2'),"
            " (3, 'ABC ', 'A1', 0.5, -1, NULL, NULL, NULL, NULL);"
            "CREATE TABLE part (code TEXT COLLATE SQLSERVER_CI, name TEXT COLLATE SQLSERVER_CI);"
            "INSERT INTO part VALUES ('A1', '볼트'), ('C3', NULL);"
            "CREATE TABLE numbering (seq TEXT COLLATE SQLSERVER_CI);"
            "INSERT INTO numbering VALUES ('20240305008'), ('20240305009'), ('20240304999');"
            "CREATE TABLE \"품목 표\" (\"품 명\" TEXT COLLATE SQLSERVER_CI);"
            "INSERT INTO \"품목 표\" VALUES ('볼트');"));
        // The connection opens only after every table is created and filled, so it sees the whole
        // fixture.
        conn.Open(plant.connectionText(name()));
    }

    // Without this reset the fixed time would leak into later tests in the same process.
    void TearDown() override { platform::Clock::reset(); }

    QString rows(const char *sql) { return render(conn, QString::fromUtf8(sql)); }
};

} // namespace tsql_test
