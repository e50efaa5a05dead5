/*
 * Builds the SQL texts and label lists of the running-work screen's commands as plain strings, so
 * the screen only runs and writes them. Each data-changing command returns a list of Counted
 * statements, each with the row count it must affect or AnyRows, meant to run as one transaction.
 * Every value is embedded through lit as one quoted literal. The downtime count, the stop's guard
 * and the run's update share one open-entry filter, so all three see the same entries. Label lists
 * come back in the order the screen must write them.
 */
#include "production/running_commands.h"

#include "core/ModFN.h"
#include "production/worklist_sql.h"

#include <cmath>

namespace production::running {

namespace {

// Every value in these statements passes through here, so it becomes one SQL string literal with
// its apostrophes doubled by gfSqlQuote: O'Neil gives 'O''Neil'.
QString lit(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

// A label that should hold a number; anything else counts 0.
double number(const QString &text)
{
    bool ok = false;
    // The copy is needed because remove works in place and text is const; thousands separators go,
    // so "1,250" reads 1250, while "" or "abc" read 0.
    const double d = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString decimal(double d)
{
    // Whole values print without decimals and others with two: 1250 gives "1250", 12.5 gives
    // "12.50".
    return QString::number(d, 'f', d == std::floor(d) ? 0 : 2);
}

QString openEntries(const QString &recordKey, const QString &equipment)
{
    // An entry is open while it has a start time and no end time; the count, the stop's NOT EXISTS
    // guard and the run's update all filter with this same clause.
    return QStringLiteral("WHERE equipment_code = ") + lit(equipment) + QStringLiteral(" AND OP_SEQ_SUB = ")
           + lit(recordKey) + QStringLiteral(" AND Etime IS NULL AND Stime IS NOT NULL");
}

QString flag(const QString &equipment, bool down)
{
    // Marks the equipment's REAL_TIME row as down ('TRUE') or running ('FALSE') and stamps
    // work_time with the server's clock; callers count it AnyRows, so an equipment without a row
    // does not fail the transaction.
    return sql::lines({QStringLiteral("UPDATE REAL_TIME"),
                       down ? QStringLiteral("SET bigadong = 'TRUE',") : QStringLiteral("SET bigadong = 'FALSE',"),
                       QStringLiteral("    work_time = getdate()"),
                       QStringLiteral("WHERE equipment_code = ") + lit(equipment)});
}

} // namespace

QList<Counted> cancelRecord(const QString &recordKey, const QString &orderSeq)
{
    // The guard subquery: the record may be deleted only while its order still runs (end_yn '2').
    const QString running = QStringLiteral("(SELECT seq FROM B_JAKUPJISI_MASTER WHERE seq = ") + lit(orderSeq)
                            + QStringLiteral(" AND end_yn = '2')");
    // The delete must come before the status update: once the update sets end_yn to '1' the EXISTS
    // guard finds nothing, the delete touches 0 rows and its count of 1 fails. When another
    // terminal ended the order meanwhile, the first count fails in the same way. Defect and
    // downtime entries are AnyRows because a record may have none.
    return {
        {sql::lines({QStringLiteral(" DELETE  FROM P_SangSan_Master"),
                     QStringLiteral("  WHERE OP_SEQ_SUB = ") + lit(recordKey),
                     QStringLiteral("    AND EXISTS ") + running}),
         1},
        {sql::lines({QStringLiteral("Update B_JAKUPJISI_MASTER"), QStringLiteral("set end_yn = '1'"),
                     QStringLiteral("WHERE seq = ") + lit(orderSeq), QStringLiteral("  AND end_yn = '2'")}),
         1},
        {sql::lines({QStringLiteral("DELETE FROM P_BADQTY"), QStringLiteral("WHERE Op_seq_sub = ") + lit(recordKey)}),
         AnyRows},
        {sql::lines({QStringLiteral("DELETE FROM P_BIGADONG"), QStringLiteral("WHERE Op_seq_sub = ") + lit(recordKey)}),
         AnyRows},
    };
}

QList<Counted> forceEnd(const QString &recordKey, const QString &orderSeq)
{
    // No status guard here: the order is marked '3' whatever its end_yn was, and each statement
    // must touch exactly one row, so a missing record fails the list.
    return {
        {sql::lines({QStringLiteral("delete p_sangsan_master"), QStringLiteral("where op_seq_sub = ") + lit(recordKey)}), 1},
        {sql::lines({QStringLiteral("update b_jakupjisi_master"), QStringLiteral("set"), QStringLiteral("end_yn = '3'"),
                     QStringLiteral("where seq = ") + lit(orderSeq)}),
         1},
    };
}

const QList<QPair<QString, QString>> &forceEndLabels()
{
    // Built once on the first call and returned by reference afterwards; the three counts set to
    // "0" come before the group that empties lblProgress.
    static const QList<QPair<QString, QString>> labels = [] {
        QList<QPair<QString, QString>> l;
        for (const char *name : {"lblJakupdate", "lbl_juya", "lblEmployee_name", "lblEdTime", "lblJakupsu",
                                 "lbl_jakupjisi_num", "lblOp_seq_sub", "lblWC_code", "lblWC_name", "lblProduct_code",
                                 "lblPumbun", "lblProduct_name", "lblCar_name", "lblStandard"})
            l.append({QString::fromLatin1(name), QString()});
        for (const char *name : {"lblJisi_Cnt", "lblBad_Cnt", "lblOk_Cnt"})
            l.append({QString::fromLatin1(name), QStringLiteral("0")});
        for (const char *name : {"lblStDate", "lblStTime", "lblMin", "lblProgress", "lblemployee_no", "lblseq",
                                 "lblJakup_Cnt", "lblEquipment_code", "lbl_badcnt2", "lblProduct_type_code",
                                 "lblProduct_Gubun", "lblLotno", "lblCar_code"})
            l.append({QString::fromLatin1(name), QString()});
        return l;
    }();
    return labels;
}

QString openDowntimeCount(const QString &recordKey, const QString &equipment)
{
    // Returns one number; anything above 0 means the record already has an open entry on the
    // equipment.
    return sql::lines({QStringLiteral("SELECT COUNT(*) FROM P_BIGADONG"), openEntries(recordKey, equipment)});
}

QList<Counted> downtimeStop(const DowntimeStart &s)
{
    const auto value = [](const QString &v, bool last = false) {
        return QStringLiteral("    ") + lit(v) + (last ? QString() : QStringLiteral(","));
    };
    // An INSERT ... SELECT with WHERE NOT EXISTS: when an open entry already exists it inserts 0
    // rows, its count of 1 fails and the flag is not raised either. Op_seq takes the first 11
    // characters of the record key, Biga_Date the order's day and Sdate and Last_Date the
    // terminal's date. The member code is only wrapped in apostrophes, since it arrives quoted.
    QStringList l{QStringLiteral("  INSERT INTO P_BIGADONG"), QStringLiteral("  ("),
                  QStringLiteral("    Prod_No,"),           QStringLiteral("    Seq,"),
                  QStringLiteral("    Op_seq,"),            QStringLiteral("    Op_seq_sub,"),
                  QStringLiteral("    EquipMent_Code,"),    QStringLiteral("    Bigadong_Code,"),
                  QStringLiteral("    Biga_Date,"),         QStringLiteral("    Sdate,"),
                  QStringLiteral("    Stime,"),             QStringLiteral("    Employee_su,"),
                  QStringLiteral("    Bigo,"),              QStringLiteral("    Last_Date,"),
                  QStringLiteral("    Last_Time,"),         QStringLiteral("    User_Id"),
                  QStringLiteral("  )"),                    QStringLiteral("SELECT"),
                  value(QString()),                         value(QString()),
                  value(s.recordKey.left(11)),              value(s.recordKey),
                  value(s.equipment),                       value(QString()),
                  value(s.workDay),                         value(s.date),
                  value(s.time),                            value(QString()),
                  value(QString()),                         value(s.date),
                  value(s.lastTime),
                  QStringLiteral("    '") + s.member + QLatin1Char('\''),
                  // never a second open entry for the record on the equipment
                  QStringLiteral("WHERE NOT EXISTS (SELECT idx FROM P_BIGADONG"),
                  QStringLiteral("    ") + openEntries(s.recordKey, s.equipment) + QLatin1Char(')')};
    // The insert must touch one row; the flag is not counted.
    return {{sql::lines(l), 1}, {flag(s.equipment, true), AnyRows}};
}

QList<Counted> downtimeRun(const QString &recordKey, const QString &equipment, const QString &date, const QString &time)
{
    // Closes every open entry of the record on the equipment, and none is no failure (AnyRows).
    // edate and etime take the terminal's values, but min counts from SDATE and Stime to the
    // server's getdate(), so the two clocks can disagree.
    return {
        {sql::lines({QStringLiteral("UPDATE P_BIGADONG"), QStringLiteral("SET edate = ") + lit(date),
                     QStringLiteral("    ,etime = ") + lit(time),
                     QStringLiteral("    ,min = datediff(minute,SDATE + ' ' + Stime , getdate())"),
                     QStringLiteral("From P_BIGADONG"), openEntries(recordKey, equipment)}),
         AnyRows},
        {flag(equipment, false), AnyRows},
    };
}

QString inspectionStandard(const QString &productCode)
{
    // Only the product's registered standard (reg_yn '1') is read.
    return sql::lines({QStringLiteral("select process_test_num from Q_CHOJUNGJONGTEST_STD"),
                       QStringLiteral("where product_code = ") + lit(productCode), QStringLiteral("and reg_yn = '1'")});
}

QString savedInspection(const QString &productCode, const QString &orderSeq)
{
    // The same filter as savedJudgement, reading the saved inspection number instead of the
    // judgement.
    return sql::lines({QStringLiteral("select process_num from Q_CHOJUNGJONGTEST_RESULT"),
                       QStringLiteral("where product_code = ") + lit(productCode),
                       QStringLiteral("AND SEQ = ") + lit(orderSeq) + QLatin1Char(' ')});
}

QString savedJudgement(const QString &productCode, const QString &orderSeq)
{
    return sql::lines({QStringLiteral("select process_test_result from Q_CHOJUNGJONGTEST_RESULT"),
                       QStringLiteral("where product_code = ") + lit(productCode),
                       QStringLiteral("AND SEQ = ") + lit(orderSeq) + QLatin1Char(' ')});
}

QList<QPair<QString, QString>> inspectionLabels(const HandOverSource &s, const QString &standardNo,
                                                const QString &savedNo)
{
    // Finished, still-ordered and defective pieces added together: okTotal "1,200", jisiCnt "300"
    // and badTotal "5" give "1505"; a label that is not a number adds 0.
    const double quantity = number(s.okTotal) + number(s.jisiCnt) + number(s.badTotal);
    return {
        {QStringLiteral("lbl_seq"), s.seq},
        {QStringLiteral("lblipha_su"), decimal(quantity)},
        {QStringLiteral("lbltest_num"), standardNo},
        {QStringLiteral("lblproduct_code"), s.productCode},
        {QStringLiteral("lblpumbun"), s.pumbun},
        {QStringLiteral("lblcar_name"), s.carName},
        {QStringLiteral("lblproduct_name"), s.productName},
        {QStringLiteral("lblstandard"), s.standard},
        {QStringLiteral("lbl_employee"), s.employeeName},
        {QStringLiteral("lblemployee_no"), s.employeeNo},
        {QStringLiteral("lblJisi_Cnt"), s.jisiCnt},
        {QStringLiteral("lbljuya"), s.juya},
        {QStringLiteral("lbl_jaju_num"), savedNo},
    };
}

bool passSelected(const QString &savedNo, const QString &judgement)
{
    // Without a saved inspection the pass option is preselected.
    if (savedNo.isEmpty())
        return true;
    bool ok = false;
    // "0" selects fail; " 1 " selects pass; an empty or non-numeric judgement also selects pass,
    // because !ok holds.
    const double j = judgement.trimmed().toDouble(&ok);
    return !ok || j != 0;
}

Split splitRow(double need, double stock)
{
    // A negative stock counts by its size. Need 50 and stock 30 keep 30 with a rest of 20; need 20
    // and stock 30 keep 20 with a rest of 0; need 50 and stock -30 keep 30 with a rest of 20; a
    // negative need keeps 0 with a rest of 0.
    const double held = std::fabs(stock);
    const double keep = std::max(0.0, std::min(need, held));
    return {keep, std::max(0.0, need - keep)};
}

QString deleteLotLink(const QString &component, const QString &product, const QString &lot)
{
    // Deletes the links of exactly this component, product and lot.
    return sql::lines({QStringLiteral("delete PANLE_S_LOT_HISTORY"), QStringLiteral("where H_product_code = ") + lit(component),
                       QStringLiteral("and S_product_code =") + lit(product), QStringLiteral("and lot_no = ") + lit(lot)});
}

} // namespace production::running
