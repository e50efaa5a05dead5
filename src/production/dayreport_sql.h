#pragma once

// The statements of the running-work screen and of the start of a work order, built line by line
// as the shared SQL text is (see worklist_sql.h). Text values are quoted through
// ModFN::gfSqlQuote; numbers are written from parsed numbers.

#include <QDate>
#include <QString>

namespace production::sql {

// Every equipment of this PC that runs at least one order, once each, by name.
QString runningEquipment(const QString &ip, const QDate &today);

// The running record of an equipment with a key, newest first.
QString runningRecord(const QString &equipmentCode, const QString &opSeqSub, const QString &todayShort);

// The check interval of a mould's type and the mould's latest repair date for a product ("" when
// it has never been repaired for it).
QString mouldCheck(const QString &moldNo, const QString &productCode);
// The shots of a mould with a product, after `repairDate` ("" for all of them).
QString mouldShots(const QString &moldNo, const QString &productCode, const QString &repairDate);

// The process name of an equipment (the header).
QString processOfEquipment(const QString &equipmentCode);

// The components of a product, with the pre-assigned lots of the record when ##TEMP_REAL_LOT
// exists.
QString componentGrid(const QString &productCode, const QString &opSeqSub);
QString deleteTempLots(const QString &opSeqSub);

// The good and defective totals over all records of an order.
QString orderTotals(const QString &seq);

QString updateCrew(qint64 crew, const QString &opSeqSub);
QString updateWorker(const QString &employeeNo, const QString &opSeqSub);
// The employees, narrowed by fragments of the name and the number ("" for none).
QString employees(const QString &nameFragment, const QString &numberFragment);

// ---- the start of a work order --------------------------------------------------------------

// Whether the equipment runs an order.
QString equipmentRunningCheck(const QString &equipmentCode);
// The next record number of an instruction date (yyyymmdd), formed by the database.
QString nextRecordNumber(const QString &day);

// The values of a new production record.
struct NewRecord
{
    QString prodNo;
    QString seq;
    QString opSeq;
    QString opSeqSub;
    QString processCode;
    QString equipmentCode;
    QString productCode;
    double jisiQty = 0;
    double qty = 0;
    double badQty = 0;
    QString sdate;
    QString edate;
    QString stime;
    QString etime;
    QString min = QStringLiteral("0");
    QString jisiDate;
    qint16 employeeSu = 0;
    QString employeeNo;
    QString lastDate;
    QString lastTime;
};
// The insert of a new record. The user id is gGlbl_MemberCode as it stands.
QString insertRecord(const NewRecord &r);
// The order's status to '2' by its number and key, only while it is neither running nor
// finished, so that an order never starts twice.
// With `freeEquipment` set, the update changes no row while that equipment runs another order: a
// start on another terminal between the list's check and this statement cannot run two at once.
QString startOrderStatus(const QString &prodNo, const QString &seq, const QString &status,
                         const QString &freeEquipment = QString());
// The continue dialog's status change by the key alone, only while the order is not running.
QString continueOrderStatus(const QString &seq);
// The order the continue dialog starts.
QString orderForContinue(const QString &seq);
// Whether a record key is taken, and the order's status (for a start that was refused).
QString recordKeyTaken(const QString &opSeqSub);
QString orderStatus(const QString &seq);

} // namespace production::sql
