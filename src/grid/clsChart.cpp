/*
 * Feeds the attached chart from a query through the shared recordset. Both public setters go
 * through bind, which reads every record, deals each one into its series, and hands all series to
 * the chart in one ChartData. Field values are converted by valueOf and labelOf, which raise
 * db::Error with the runtime's error numbers. A Null or non-numeric field therefore ends the fill
 * through the same failure report as a query error.
 */
#include "grid/clsChart.h"

#include "grid/fill_failure.h"

#include "core/ModDB.h"
#include "core/globals.h"

#include "platform/db/error.h"
#include "platform/forms/wait.h"

namespace {

constexpr long kTypeMismatch = 13;
constexpr long kInvalidUseOfNull = 94;

// Numbers pass through unchanged. Text is trimmed and parsed, so " 12.5 " gives 12.5, while "abc"
// raises a type mismatch.
double valueOf(const db::Value &v)
{
    if (v.isNull())
        throw db::Error(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    if (v.isNumber())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw db::Error(kTypeMismatch, QStringLiteral("Type mismatch"));
    return d;
}

QString labelOf(const db::Value &v)
{
    if (v.isNull())
        throw db::Error(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

} // namespace

clsChart::clsChart(QObject *parent) : QObject(parent) {}

void clsChart::Spr(chart::ChartfxLibCtl *mSPR)
{
    m_chart = mSPR;
}

int clsChart::SetbindRS(const QString &argSql, const QString &argX, const QString &argY, const QString &argCaption)
{
    return bind(argSql, argX, argY, argCaption, 1);
}

int clsChart::SetbindRSGantt(const QString &argSql, const QString &argX, const QString &argY,
                             const QString &argCaption)
{
    return bind(argSql, argX, argY, argCaption, 2);
}

int clsChart::bind(const QString &argSql, const QString &argX, const QString &argY, const QString &argCaption,
                   int seriesCount)
{
    forms::WaitScope wait;
    // A closed connection is not reopened here; the chart is left untouched and -99 is returned.
    if (gGlbl_Conn.State() != db::adStateOpen)
        return -99;
    try {
        ModDB::openSharedRs(argSql);
        // Every list starts empty, so a series without records goes over as empty lists, and a
        // query without records gives an empty chart.
        QList<double> values[2];
        QStringList labels[2];
        const qint64 count = gGlbl_Rs.RecordCount();
        if (count > 0)
            gGlbl_Rs.MoveFirst();
        for (qint64 i = 0; i < count; ++i) {
            // With two series, records 0, 2, 4 go to series 0 and records 1, 3, 5 go to series 1,
            // so five records give three points and two points.
            const int k = seriesCount == 2 ? int(i % 2) : 0;
            labels[k] << labelOf(gGlbl_Rs.Fields(argX).value());
            values[k] << valueOf(gGlbl_Rs.Fields(argY).value());
            gGlbl_Rs.MoveNext();
        }
        gGlbl_Rs.Close();

        chart::ChartData data;
        // Each series is passed as its values followed by its labels, with series 0 before series
        // 1.
        for (int k = 0; k < seriesCount; ++k) {
            data.SetData(values[k]);
            data.SetData(labels[k]);
        }
        // With no chart attached, or after the attached chart has been destroyed (the QPointer
        // then reads null), the records are still read and 0 is returned.
        if (m_chart)
            m_chart->SetData(data);
        return 0;
    } catch (const db::Error &e) {
        grid::reportFillFailure(e, argCaption);
        return 0;
    }
}
