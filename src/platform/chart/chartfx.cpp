/*
 * Draws the chart widget from the series that SetData loads; each pair of lists in the data object
 * becomes one series of values and labels. paintEvent always draws the two axes. If any series has
 * points, it then draws a single series as vertical columns labelled below. With more than one
 * series it draws horizontal bands, where series 0 and series 1 lie end to end. loads() counts the
 * SetData calls.
 */
#include "platform/chart/chartfx.h"

#include <QPainter>

#include <algorithm>

namespace chart {

ChartfxLibCtl::ChartfxLibCtl(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(640, 400);
}

// Rebuilds the series from scratch. Each even list should hold numbers and the list after it
// texts; a list of the wrong kind leaves that part empty. For example, three lists [values,
// labels, values] give two series, and the second has no labels.
void ChartfxLibCtl::SetData(const ChartData &data)
{
    m_series.clear();
    const auto &lists = data.lists();
    for (qsizetype i = 0; i < lists.size(); i += 2) {
        Series s;
        if (const auto *v = std::get_if<QList<double>>(&lists[i]))
            s.values = *v;
        if (i + 1 < lists.size())
            if (const auto *l = std::get_if<QStringList>(&lists[i + 1]))
                s.labels = *l;
        m_series << s;
    }
    ++m_loads;
    update();
}

QColor ChartfxLibCtl::fillOf(int series)
{
    return series == 0 ? QColor(0x2f, 0x6f, 0xb8) : QColor(0xf0, 0x8a, 0x24);
}

void ChartfxLibCtl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The plot area leaves 90 px at the left for band labels and 40 px below for column labels.
    const QRectF plot = QRectF(rect()).adjusted(90, 20, -20, -40);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    // The point count is the length of the longest series. In the band chart, value() reads a
    // missing point of a shorter series as 0.
    qsizetype points = 0;
    for (const Series &s : m_series)
        points = std::max(points, s.values.size());
    if (points == 0)
        return;   // an empty chart: the axes alone

    const QFont labelFont(QStringLiteral("NanumGothic"), 9);
    p.setFont(labelFont);
    if (m_series.size() == 1) {
        const Series &s = m_series.first();
        // Bars scale to the largest value, but at least 1, so all-small or negative data does not
        // divide by zero. Negative values draw as 0. For example, values 2 and 8 give top 8, and
        // the first bar is a quarter of the plot height.
        const double top = std::max(1.0, *std::max_element(s.values.begin(), s.values.end()));
        const double slot = plot.width() / double(points);
        for (qsizetype i = 0; i < points; ++i) {
            const double v = std::max(0.0, s.values[i]);
            // Each bar is 70% of its slot and starts 15% in, so neighbouring bars keep a gap.
            const QRectF bar(plot.left() + slot * (i + 0.15), plot.bottom() - plot.height() * v / top,
                             slot * 0.7, plot.height() * v / top);
            p.fillRect(bar, fillOf(0));
            p.setPen(Qt::black);
            p.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 4, slot, 30), Qt::AlignHCenter | Qt::AlignTop,
                       s.labels.value(i));
        }
        return;
    }

    // Gantt: the first series' bar, then the second's after it, one band per point.
    double top = 1;
    // The scale is the largest sum of the two series at one point, so the longest combined band
    // spans the full width.
    for (qsizetype i = 0; i < points; ++i)
        top = std::max(top, std::max(0.0, m_series[0].values.value(i)) + std::max(0.0, m_series[1].values.value(i)));
    const double band = plot.height() / double(points);
    for (qsizetype i = 0; i < points; ++i) {
        double x = plot.left();
        for (int k = 0; k < 2; ++k) {
            const double v = std::max(0.0, m_series[k].values.value(i));
            const double w = plot.width() * v / top;
            // Bands take the middle 60% of their height. The second series' bar starts where the
            // first one ends, because x advances by w.
            const QRectF bar(x, plot.top() + band * (i + 0.2), w, band * 0.6);
            p.fillRect(bar, fillOf(k));
            if (k == 1 && !m_series[1].labels.value(i).isEmpty()) {
                p.setPen(Qt::black);
                p.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_series[1].labels.value(i));
            }
            x += w;
        }
        p.setPen(Qt::black);
        // The first series' label for each point goes right-aligned in the left margin.
        p.drawText(QRectF(0, plot.top() + band * i, plot.left() - 6, band), Qt::AlignRight | Qt::AlignVCenter,
                   m_series[0].labels.value(i));
    }
}

} // namespace chart
