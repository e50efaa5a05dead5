#pragma once

#include "platform/chart/chartfx.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The chart counterpart of the grid wrapper: one chart attached (`Spr`) and fed from a query,
// one point per record, its label from field argX and its value from field argY. SetbindRS feeds
// one series; SetbindRSGantt deals the records alternately into two (records 1, 3, 5, ... and
// 2, 4, ...). Result: 0 when the chart has been fed, -99 when the connection is not open (the
// chart is left alone, nothing is shown), 0 after a failure, which is shown and logged with
// argCaption as the location and leaves the chart as it was. A query without records feeds an
// empty chart.
class clsChart : public QObject
{
    Q_OBJECT
public:
    explicit clsChart(QObject *parent = nullptr);

    void Spr(chart::ChartfxLibCtl *mSPR);
    chart::ChartfxLibCtl *cSPR() const { return m_chart; }

    int SetbindRS(const QString &argSql, const QString &argX, const QString &argY, const QString &argCaption);
    int SetbindRSGantt(const QString &argSql, const QString &argX, const QString &argY, const QString &argCaption);

private:
    int bind(const QString &argSql, const QString &argX, const QString &argY, const QString &argCaption,
             int seriesCount);

    QPointer<chart::ChartfxLibCtl> m_chart;
};
