// Figures of the grid at plant sizes: bulk fill of 22 columns, first paint, scrolling and a touch
// on a row. Prints figures only.
#include "platform/spread/fpspread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using spread::fpSpread;

namespace {

constexpr int kCols = 22;

// Converts the timer's nanoseconds to milliseconds as a double, so 2,500,000 ns reads as 2.5.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The layout of a work-order list: text columns, five number columns with separators, and a
// few hidden ones, 35-point rows, 12-point bold, one header row of 60 points.
void layOut(fpSpread &s)
{
    s.setMaxRows(0);
    s.setMaxCols(0);
    s.setColHeaderRows(1);
    s.setMaxCols(kCols);
    s.setColWidth(0, 5);
    s.setRowHeight(-1, 35);
    // Row -1000 is the header row, the one the column titles below are written to, and it gets the
    // header's 60 points.
    s.setRowHeight(-1000, 60);
    s.setCol(-1);
    s.setRow(-1);
    s.setFontSize(12);
    s.setFontBold(true);
    s.setFontName(QStringLiteral("arial"));
    s.setBackColor(0xFFFFFF);
    s.SetCellBorder(-1, -1, kCols, -1, 16, 0xFFC0C0, 0);
    for (int c = 1; c <= kCols; ++c) {
        s.SetText(c, -1000, QStringLiteral("열 %1").arg(c));
        s.setCol(c);
        s.setRow(-1);
        s.setColID(QStringLiteral("c%1").arg(c));
        // Every fourth column (4, 8, 12, 16, 20) is 8 wide and the others 12.
        s.setColWidth(c, c % 4 == 0 ? 8 : 12);
        // Columns 10 to 14 are the five number columns; result() fills the same columns with
        // numbers.
        const bool number = c >= 10 && c <= 14;
        s.setCellType(number ? spread::CellTypeNumber : spread::CellTypeEdit);
        if (number) {
            s.setTypeNumberDecPlaces(0);
            s.setTypeNumberShowSep(true);
            s.setTypeHAlign(1);
        }
        s.setTypeVAlign(2);
        s.setLock(true);
        // Columns 19 to 22 end up hidden, and the rest are shown.
        s.setColHidden(c >= 19);
    }
}

// Returns the cells row by row: cell (r, c) sits at index r * kCols + (c - 1). A number cell is
// (r*37 + c*101) % 100000, so r=2, c=10 gives 1084. Column 1 is a date with r % 1000 padded to
// three digits, so r=1234 gives "20240105234".
std::vector<QString> result(int rows)
{
    std::vector<QString> v;
    // Reserving the full size up front keeps reallocation out of the timed build.
    v.reserve(size_t(rows) * kCols);
    for (int r = 0; r < rows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            if (c >= 10 && c <= 14)
                v.push_back(QString::number((r * 37 + c * 101) % 100000));
            else if (c == 1)
                v.push_back(QStringLiteral("20240105%1").arg(r % 1000, 3, 10, QLatin1Char('0')));
            else
                v.push_back(QStringLiteral("품번-%1-%2").arg(r).arg(c));
        }
    return v;
}

// repaint() paints at once rather than queueing an update, so the timings include the painting of
// the cells and the row header.
void paintNow(fpSpread &s)
{
    s.view()->viewport()->repaint();
    s.view()->verticalHeader()->viewport()->repaint();
}

// Sends the press and then the release to the same point synchronously, so the click is handled
// before tap returns.
void tap(QWidget *w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

struct Stats {
    double mean = 0, max = 0;
};

// Each run adds d / n to the mean, so after n runs it holds the average; runs of 1, 1, 2 and 4 ms
// give a mean of 2.0 and a max of 4.
template <typename Fn> Stats repeat(int n, Fn fn)
{
    Stats st;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        fn(i);
        const double d = ms(t);
        st.mean += d / n;
        st.max = std::max(st.max, d);
    }
    return st;
}

void run(int rows)
{
    fpSpread s;
    s.resize(1280, 900);
    layOut(s);
    s.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    const std::vector<QString> values = result(rows);
    const double build = ms(t);

    t.restart();
    s.setReDraw(false);
    s.setMaxRows(0);
    s.FillBlock(1, 1, kCols, rows, values, spread::FillOrder::RowMajor);
    s.setReDraw(true);
    const double fill = ms(t);

    t.restart();
    // Rendering into an image paints the whole widget once, offscreen, right after the fill.
    QImage img(s.size(), QImage::Format_RGB32);
    s.render(&img);
    const double firstPaint = ms(t);

    QScrollBar *bar = s.view()->verticalScrollBar();
    // Each step is three 35-point rows in pixels, and every run starts from the middle, i steps
    // further on; setValue keeps the value within the bar's range.
    const int step = s.pixelsForHeight(35) * 3;
    const Stats scroll = repeat(60, [&](int i) {
        bar->setValue((bar->maximum() / 2) + i * step);
        paintNow(s);
    });
    const Stats jump = repeat(20, [&](int i) {
        // Odd runs go to the end and even runs to a third of the way down, so every run is a far
        // jump.
        bar->setValue(i % 2 ? bar->maximum() : bar->maximum() / 3);
        paintNow(s);
    });
    // The touches start from the middle of the data.
    bar->setValue(bar->maximum() / 2);
    paintNow(s);
    int clicked = 0;
    QObject::connect(&s, &fpSpread::Click, &s, [&](int, int) { ++clicked; });
    QWidget *vp = s.view()->viewport();
    const Stats touch = repeat(40, [&](int i) {
        // Touches a third of the way across, cycling over ten rows: run i = 13 lands on row 4 at 4
        // * rowHeight + 5 pixels.
        const QPoint at(vp->width() / 3, s.pixelsForHeight(35) * (1 + i % 10) + 5);
        tap(vp, at);
        paintNow(s);
    });

    // Writing the same rows cell by cell, for comparison (only at the smaller size).
    double perCell = -1;
    if (rows <= 10000) {
        fpSpread p;
        layOut(p);
        p.setMaxRows(rows);
        t.restart();
        p.setReDraw(false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c)
                p.SetText(c + 1, r + 1, values[size_t(r) * kCols + size_t(c)]);
        p.setReDraw(true);
        perCell = ms(t);
    }

    std::printf("rows %d x %d columns (active row %d, %d touches)\n", rows, kCols, s.ActiveRow(), clicked);
    std::printf("  build the %zu values in memory     %9.1f ms\n", values.size(), build);
    std::printf("  bulk fill (FillBlock)               %9.1f ms   fill / build = %.2f\n", fill, fill / build);
    if (perCell >= 0)
        std::printf("  cell by cell (SetText)              %9.1f ms\n", perCell);
    std::printf("  first paint (render to image)       %9.2f ms\n", firstPaint);
    std::printf("  scroll 3 rows + paint               %9.2f ms mean  %7.2f ms max\n", scroll.mean, scroll.max);
    std::printf("  jump far + paint                    %9.2f ms mean  %7.2f ms max\n", jump.mean, jump.max);
    std::printf("  touch a row + paint                 %9.2f ms mean  %7.2f ms max\n", touch.mean, touch.max);
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the program runs without a display, unless a
    // platform is already set.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    run(10000);
    run(100000);
    return 0;
}
