#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <variant>

// The chart control and its data object. The data object takes lists one after the other (values
// as numbers, labels as texts); the control reads them in pairs, values then labels, one series
// each, and draws one series as columns and two series as a Gantt band: per point a bar of the
// first series with the second series' bar after it, each series in its own fill.
namespace chart {

class ChartData
{
public:
    using List = std::variant<QList<double>, QStringList>;
    void SetData(const QList<double> &values) { m_lists.append(List(values)); }
    void SetData(const QStringList &labels) { m_lists.append(List(labels)); }
    const QList<List> &lists() const { return m_lists; }

private:
    QList<List> m_lists;
};

struct Series
{
    QList<double> values;
    QStringList labels;
};

class ChartfxLibCtl : public QWidget
{
    Q_OBJECT
public:
    explicit ChartfxLibCtl(QWidget *parent = nullptr);

    // Loads the chart's data from the data object (its pairs of lists; a list without its pair
    // is an empty one).
    void SetData(const ChartData &data);
    const QList<Series> &series() const { return m_series; }
    // How many times data was loaded (a failed feed loads none).
    int loads() const { return m_loads; }

    // The fills of the first and the second series.
    static QColor fillOf(int series);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<Series> m_series;
    int m_loads = 0;
};

} // namespace chart
