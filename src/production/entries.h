#pragma once

// The per-code entry dialogs of the running-work screen (defect quantities, downtime minutes):
// the rows they list and the statements one save writes, over plain values. One save writes
// every row into one statement list, run in one transaction by the dialog.

#include <QString>
#include <QStringList>

#include <optional>

namespace production::entries {

// What a save writes for one listed code.
enum class Write { Insert, Delete, Update, Nothing };

// The rule for one row: a code without a saved entry (`saved` false) and a quantity other than 0
// is inserted; otherwise a quantity cell that shows "0" is deleted by record key and code;
// otherwise a saved entry is updated; otherwise nothing is written. A cell emptied with the
// Delete key shows nothing and counts as "0", so its entry is deleted, never kept at 0.
Write writeFor(bool saved, const QString &shownText, qint64 value);

// A quantity cell's value as a whole number: "" reads 0; std::nullopt when it does not read as
// a whole number (a value beyond 64 bits included).
std::optional<qint64> cellNumber(const QString &value);

// The moment and member written into every row of one save.
struct Stamp
{
    QString member;   // gGlbl_MemberCode, which already holds the code quoted
    QString date;     // "yyyy-mm-dd"
    QString time;     // "hhmmss"
};

// ---- defect quantities --------------------------------------------------------------------

// The rows of the defect dialog: one per defect code registered for the process (a code
// registered twice is listed once), in order of defect name, with the record's saved quantity
// and remark (0, "" and no idx without an entry).
QString defectList(const QString &recordKey, const QString &processCode, const QString &productCode);

struct DefectRow
{
    QString idx;          // "" without a saved entry
    QString processCode;
    QString productCode;
    QString defectCode;
    QString shownQty;     // the cell's text as shown
    qint64 qty = 0;
    QString remark;
};

struct DefectSave
{
    QStringList statements;   // the rows' statements, then the record's total
    qint64 total = 0;
};

// The statements of one save of the defect dialog for the shown record `recordKey` on
// `equipment`: one per row by the rule, then the record's Bad_Qty set to the rows' sum.
DefectSave defectSave(const QList<DefectRow> &rows, const QString &recordKey, const QString &equipment,
                      const Stamp &stamp);

// ---- downtime minutes ---------------------------------------------------------------------

// Every downtime code of the plant in code order with the record's saved minutes (0 and no idx
// without an entry).
QString downtimeList(const QString &recordKey, const QString &productCode);

struct DowntimeRow
{
    QString idx;
    QString code;
    QString shownMin;
    qint64 minutes = 0;
};

// The statements of one save of the downtime dialog: one per row by the rule. The remark is
// written empty (the dialog has no remark input); `crewSize` is the crew size as a number.
QStringList downtimeSave(const QList<DowntimeRow> &rows, const QString &recordKey, const QString &equipment,
                         qint64 crewSize, const Stamp &stamp);

} // namespace production::entries
