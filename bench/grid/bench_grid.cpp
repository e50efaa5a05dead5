// Figures of a list screen's fill at plant sizes: a 22-column grid laid out through the grid
// wrapper, filled from a 10,000-row and a 100,000-row query through SetbindRS, against reading
// the same result through the Recordset alone in the same run, and the first paint after the
// fill. Prints figures only (scrolling and touches at these sizes: bench_spread).
#include "grid/clsSpread.h"

#include "core/ModDB.h"
#include "core/globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using spread::fpSpread;

namespace {

constexpr int kCols = 22;
constexpr int kMaxRows = 100000;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A work-order list of 22 fields: keys, texts, dates, five quantities, remarks.
void makePlant(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QByteArray create = "CREATE TABLE w (id INTEGER PRIMARY KEY";
    for (int c = 1; c <= kCols; ++c)
        create += ", c" + QByteArray::number(c) + ((c >= 10 && c <= 14) ? " NUMERIC" : " TEXT");
    create += "); BEGIN;";
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    QByteArray insert = "INSERT INTO w VALUES (?1";
    for (int c = 1; c <= kCols; ++c) {
        if (c == 1)
            insert += ", '20261216' || substr('000000' || ?1, -6)";
        else if (c == 2 || c == 3)
            insert += ", '2026-12-' || printf('%02d', 1 + ?1 % 28)";
        else if (c >= 10 && c <= 14)
            insert += ", (?1 * 37 + " + QByteArray::number(c * 101) + ") % 100000";
        else if (c == 20)
            insert += ", NULL";
        else
            insert += ", '품번-' || ?1 || '-" + QByteArray::number(c) + "'";
    }
    insert += ")";
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, insert.constData(), -1, &ins, nullptr);
    for (int i = 1; i <= kMaxRows; ++i) {
        sqlite3_bind_int(ins, 1, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QString query(int rows)
{
    QString sql = QStringLiteral("\nSELECT ");
    for (int c = 1; c <= kCols; ++c)
        sql += (c > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("c%1 AS [열%1]").arg(c);
    return sql + QStringLiteral("\nFROM w\nWHERE id <= %1\nORDER BY id").arg(rows);
}

void layOut(clsSpread &spr)
{
    spr.SetInit(0, kCols, 35, 2, 12, true, true, false, QStringLiteral("1"), true);
    for (int c = 1; c <= kCols; ++c) {
        const bool number = c >= 10 && c <= 14;
        const bool date = c == 2 || c == 3;
        spr.SetColType(c, QStringLiteral("열\r\n%1").arg(c), QStringLiteral("c%1").arg(c), c % 4 == 0 ? 8 : 12,
                       QString(), number ? 13 : date ? 0 : 1, number ? 9 : 60, 0, number, number ? 1 : 0, 2, c >= 19,
                       true, false, false, 16777215, QStringLiteral("-1000"));
    }
}

// What any reader of the rows must do at least: open the query and take every field as text.
double throughRecordset(const QString &sql, qint64 &checksum)
{
    QElapsedTimer t;
    t.start();
    gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
    db::Recordset rs;
    rs.Open(sql, gGlbl_Conn);
    const int fields = rs.fieldCount();
    while (!rs.Eof()) {
        for (int f = 0; f < fields; ++f)
            checksum += rs.Fields(f).toString().size();
        rs.MoveNext();
    }
    rs.Close();
    return ms(t);
}

void run(int rows)
{
    fpSpread s;
    s.resize(1280, 900);
    clsSpread spr;
    spr.Spr(&s);
    layOut(spr);
    s.show();
    QApplication::processEvents();

    const QString sql = query(rows);
    double read = 1e30, bind = 1e30, firstPaint = 1e30;
    qint64 checksum = 0;
    int bound = 0;
    for (int round = 0; round < 5; ++round) {
        read = std::min(read, throughRecordset(sql, checksum));
        QElapsedTimer t;
        t.start();
        bound = spr.SetbindRS(sql, QStringLiteral("bench"));
        bind = std::min(bind, ms(t));
        t.restart();
        QImage img(s.size(), QImage::Format_RGB32);
        s.render(&img);
        firstPaint = std::min(firstPaint, ms(t));
    }

    std::printf("rows %d x %d columns (bound %d, checksum %lld)\n", rows, kCols, bound,
                static_cast<long long>(checksum));
    std::printf("  Recordset open + read every field   %9.1f ms\n", read);
    std::printf("  SetbindRS (open + fill the grid)    %9.1f ms\n", bind);
    std::printf("  ratio                               %9.2f   (goal <= 2)\n", bind / read);
    std::printf("  first paint after the fill          %9.2f ms   (bind + paint %.1f ms)\n", firstPaint,
                bind + firstPaint);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    makePlant(dir.filePath(QStringLiteral("MES_NORVA.db")));
    gGlbl_IMIP = QStringLiteral("file:") + dir.path();
    gGlbl_DBUser = QStringLiteral("sa");
    gGlbl_DBName = QStringLiteral("MES_NORVA");
    if (!ModDB::gfDBConnect())
        return 1;
    run(10000);
    run(100000);
    gGlbl_Conn = db::Connection();
    return 0;
}
