#pragma once

// The commands of the running-work screen that take back a run, record downtime by the clock,
// hand the work order to the inspection screen or split a component row, over plain values.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace production::running {

// A statement of a list run in one transaction, with the number of rows it must affect
// (AnyRows: not checked).
inline constexpr int AnyRows = -1;
struct Counted
{
    QString sql;
    int rows = AnyRows;
};

// Cancel of the shown record: the record is deleted and its order goes back to not started,
// both only while the order runs (end_yn '2'), one row each; the record's defect and downtime
// entries go with it, so a record number drawn again starts without them.
QList<Counted> cancelRecord(const QString &recordKey, const QString &orderSeq);

// Forced end: the record (which must exist) is deleted and its order marked finished.
QList<Counted> forceEnd(const QString &recordKey, const QString &orderSeq);

// The labels the forced end empties or sets to "0", in the order it writes them (the good count
// is set before the progress label is emptied, whose value the count's change rewrites).
const QList<QPair<QString, QString>> &forceEndLabels();

// Whether the record has an open downtime entry on the equipment (a start and no end).
QString openDowntimeCount(const QString &recordKey, const QString &equipment);

struct DowntimeStart
{
    QString recordKey;
    QString equipment;
    QString workDay;     // the order's date, "yyyy-mm-dd"
    QString date;        // the terminal's date, "yyyy-mm-dd"
    QString time;        // "HH:MM"
    QString lastTime;    // "hhmmss"
    QString member;      // gGlbl_MemberCode, already quoted
};
// Downtime stop: the open entry (written only while none is open) and the equipment's flag
// raised, in one transaction.
QList<Counted> downtimeStop(const DowntimeStart &s);
// Equipment running: the record's open entries on the equipment closed at `date` `time` with the
// minutes from their start to the server's present time, and the flag lowered.
QList<Counted> downtimeRun(const QString &recordKey, const QString &equipment, const QString &date,
                           const QString &time);

// ---- inspection hand-over -------------------------------------------------------------------

// The standard in force of a product, the inspection saved for an order and its judgement.
QString inspectionStandard(const QString &productCode);
QString savedInspection(const QString &productCode, const QString &orderSeq);
QString savedJudgement(const QString &productCode, const QString &orderSeq);

// What the running screen shows of the order, as read from its labels.
struct HandOverSource
{
    QString seq, productCode, pumbun, carName, productName, standard, employeeName, employeeNo;
    QString jisiCnt, juya, okTotal, badTotal;
};
// The inspection screen's labels and their values, in the order they are written.
QList<QPair<QString, QString>> inspectionLabels(const HandOverSource &s, const QString &standardNo,
                                                const QString &savedNo);
// Whether the pass option is selected: without a saved inspection, or with a saved judgement
// other than 0; a judgement that does not read as a number counts as none.
bool passSelected(const QString &savedNo, const QString &judgement);

// ---- component rows -------------------------------------------------------------------------

// A row that needs more than its lot holds keeps the lot's stock, and a new row takes the rest;
// never more than the need, never a negative rest.
struct Split
{
    double keep = 0;
    double rest = 0;
};
Split splitRow(double need, double stock);

// The lot links of a component lot removed with its row.
QString deleteLotLink(const QString &component, const QString &product, const QString &lot);

// The work change runs only on the press process "1000".
inline bool workChangeAllowed(const QString &processCode)
{
    return processCode == QLatin1String("1000");
}

} // namespace production::running
