// Figures of a list screen's fill at plant sizes: a 22-column grid laid out through the grid
// wrapper (texts, two date columns, five number columns with separators, one with decimals, a
// Null column, hidden columns), filled from a 10,000-row and a 100,000-row query through
// SetbindRS, against reading the same result through the Recordset alone, in interleaved rounds
// of thread CPU time; then the frames of scrolling the filled grid. Prints figures only; it fails
// only when the grid does not keep what the Recordset read (each field written into its cell as
// a Value write would keep it).
#include "rounds.h"

#include "grid/clsSpread.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/spread/cellformat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using spread::fpSpread;

namespace {

constexpr int kCols = 22;
constexpr int kMaxRows = 100000;

bool isNumber(int c) { return c >= 10 && c <= 15; }
bool isDate(int c) { return c == 2 || c == 3; }
int decimalsOf(int c) { return c == 15 ? 2 : 0; }

// A work-order list of 22 fields: keys, texts, dates, five quantities, a weight, remarks.
void makePlant(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QByteArray create = "CREATE TABLE w (id INTEGER PRIMARY KEY";
    for (int c = 1; c <= kCols; ++c)
        create += ", c" + QByteArray::number(c) + (c == 15 ? " REAL" : isNumber(c) ? " NUMERIC" : " TEXT");
    create += "); BEGIN;";
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    QByteArray insert = "INSERT INTO w VALUES (?1";
    for (int c = 1; c <= kCols; ++c) {
        if (c == 1)
            insert += ", '20261216' || substr('000000' || ?1, -6)";
        else if (isDate(c))
            insert += ", '2026-12-' || printf('%02d', 1 + ?1 % 28)";
        else if (c == 15)
            insert += ", (?1 % 1000) * 0.25";
        else if (isNumber(c))
            insert += ", (?1 * 37 + " + QByteArray::number(c * 101) + ") % 100000";
        else if (c == 20)
            insert += ", NULL";
        else if (c == 21)
            insert += ", ''";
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
    for (int c = 1; c <= kCols; ++c)
        spr.SetColType(c, QStringLiteral("열\r\n%1").arg(c), QStringLiteral("c%1").arg(c), c % 4 == 0 ? 8 : 12,
                       QString(), isNumber(c) ? 13 : isDate(c) ? 0 : 1, isNumber(c) ? 9 : 60, decimalsOf(c), isNumber(c),
                       isNumber(c) ? 1 : 0, 2, c >= 19, true, false, false, 16777215, QStringLiteral("-1000"));
}

// What any reader of the rows must do at least: open the query and take every field as text.
// `texts` (when given) keeps them, row by row.
void throughRecordset(const QString &sql, qint64 &units, std::vector<QString> *texts = nullptr)
{
    gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
    db::Recordset rs;
    rs.Open(sql, gGlbl_Conn);
    const int fields = rs.fieldCount();
    while (!rs.Eof()) {
        for (int f = 0; f < fields; ++f) {
            const QString &t = rs.Fields(f).toString();
            units += t.size();
            if (texts)
                texts->push_back(t);
        }
        rs.MoveNext();
    }
    rs.Close();
}

// The grid keeps, for every field, what a Value write of the field's text keeps in its column.
bool sameCells(const fpSpread &s, const std::vector<QString> &texts, int rows)
{
    if (s.MaxRows() != rows || texts.size() != size_t(rows) * kCols) {
        std::fprintf(stderr, "check failed: %d rows in the grid, %d read\n", s.MaxRows(), rows);
        return false;
    }
    const spread::Sheet &sheet = s.sheet();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const QString &read = texts[size_t(r - 1) * kCols + size_t(c - 1)];
            const QString want = spread::valueFor({sheet.cellType(c, r), sheet.decPlaces(c, r)}, read);
            if (sheet.value(c, r) != want) {
                std::fprintf(stderr, "check failed: row %d column %d keeps \"%s\", the field reads \"%s\"\n", r, c,
                             qPrintable(sheet.value(c, r)), qPrintable(read));
                return false;
            }
        }
    return true;
}

void paintNow(fpSpread &s)
{
    s.view()->viewport()->repaint();
    s.view()->verticalHeader()->viewport()->repaint();
}

bool run(int rows, int rounds)
{
    fpSpread s;
    s.resize(1280, 900);
    clsSpread spr;
    spr.Spr(&s);
    layOut(spr);
    s.show();
    QApplication::processEvents();

    const QString sql = query(rows);
    qint64 units = 0;
    int bound = 0;
    std::vector<bench::Side> sides;
    sides.push_back({"Recordset open + every field as text", [&] { throughRecordset(sql, units); }, 1, {}, {}});
    sides.push_back({"SetbindRS (open + fill the grid)", [&] { bound = spr.SetbindRS(sql, QStringLiteral("bench")); }, 1, {}, {}});
    sides.push_back({"first paint after the fill", [&] {
                         QImage img(s.size(), QImage::Format_RGB32);
                         s.render(&img);
                     }, 1, {}, {}});
    bench::interleave(sides, rounds);

    // Frames of a finger's scroll through the middle of the filled grid: 3 rows a frame.
    QScrollBar *bar = s.view()->verticalScrollBar();
    const int step = s.pixelsForHeight(35) * 3;
    int frame = 0;
    std::vector<double> frames, frameCpu;    // clock and CPU time of every scroll frame
    std::vector<bench::Side> scroll;
    scroll.push_back({"scroll 3 rows + paint (one frame)", [&] {
                          QElapsedTimer t;
                          t.start();
                          const double cpu = bench::threadCpuMs();
                          bar->setValue(bar->maximum() / 2 + (frame++ % 200) * step);
                          paintNow(s);
                          frameCpu.push_back(bench::threadCpuMs() - cpu);
                          frames.push_back(t.nsecsElapsed() / 1e6);
                      },
                      20, {}, {}});
    scroll.push_back({"jump far + paint (one frame)", [&] {
                          bar->setValue(frame++ % 2 ? bar->maximum() : bar->maximum() / 3);
                          paintNow(s);
                      },
                      10, {}, {}});
    bench::interleave(scroll, rounds);

    std::vector<QString> texts;
    texts.reserve(size_t(rows) * kCols);
    qint64 unused = 0;
    throughRecordset(sql, unused, &texts);
    const bool same = sameCells(s, texts, bound);

    std::printf("rows %d x %d columns, %d rounds (bound %d, cells %s)\n", rows, kCols, rounds, bound,
                same ? "the same" : "DIFFER");
    for (const bench::Side &side : sides)
        bench::printSide(side);
    for (const bench::Side &side : scroll)
        bench::printSide(side);
    std::printf("  fill ratio SetbindRS / Recordset, median %6.2f   (goal <= 2)\n", bench::medianRatio(sides[1], sides[0]));
    std::printf("  scroll frames (%zu), clock: median %.2f ms, slowest %.2f ms; cpu: median %.2f ms, slowest %.2f ms"
                "   (goal < 16)\n",
                frames.size(), bench::median(frames), *std::max_element(frames.begin(), frames.end()),
                bench::median(frameCpu), *std::max_element(frameCpu.begin(), frameCpu.end()));
    return same;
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
    const bool same = run(10000, 9) && run(100000, 7);
    gGlbl_Conn = db::Connection();
    return same ? 0 : 1;
}
