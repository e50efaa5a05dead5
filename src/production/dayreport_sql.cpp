/*
 * Builds the SQL text of the running-work screen and of the start of a work order; nothing here
 * runs a statement. Each function takes plain values, quotes text through q, writes numbers from
 * parsed values and joins the lines with lines(). Several statements are guarded against a racing
 * terminal: the insert only adds a record whose key is free, and the status updates only change an
 * order in the expected state. In those cases the change count tells whether the statement took
 * effect. The lot statements use the global temporary table ##TEMP_REAL_LOT and test that it
 * exists before touching it.
 */
#include "production/dayreport_sql.h"

#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/db/value.h"
#include "production/worklist_sql.h"

namespace production::sql {

namespace {

QString q(const QString &text)
{
    // Every text value in this file passes through here before it is placed between apostrophes.
    return ModFN::gfSqlQuote(text);
}

// OBJECT_ID yields NULL when tempdb holds no user table of that name, so statements can branch on
// whether ##TEMP_REAL_LOT has been created.
const QString kTempLotTest = QStringLiteral("OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U')");

} // namespace

QString runningEquipment(const QString &ip, const QDate &today)
{
    // The date is formatted and quoted once and then used on both sides of the OR.
    const QString t = q(today.toString(QStringLiteral("yyyy-MM-dd")));
    // distinct reduces an equipment with several running orders to one row. The join on ipaddress
    // limits the list to equipment registered under the given address.
    return lines({
        QStringLiteral("select distinct B_JAK.equipment_code as equipment_code, B_eq.equipment_name as equipment_name"),
        QStringLiteral("from B_JAKUPJISI_MASTER B_JAK"),
        QStringLiteral("JOiN B_EQUIPMENT B_eq ON b_eq.equipment_code = B_JAK.equipment_code "),
        QStringLiteral("where b_eq.ipaddress = '") + q(ip) + QLatin1Char('\''),
        QStringLiteral(" and ((B_JAK.jisi_date <> '") + t + QStringLiteral("' AND B_JAK.end_yn = '2') OR B_JAK.jisi_date = '")
            + t + QStringLiteral("' AND B_JAK.end_yn = '2')"),
        QStringLiteral("Order by b_eq.equipment_name"),
    });
}

QString runningRecord(const QString &equipmentCode, const QString &opSeqSub, const QString &todayShort)
{
    // Top 1 with the descending idx order returns only the newest matching record. A NULL shift
    // code reads as the day shift, the same as '1'.
    return lines({
        QStringLiteral("SELECT"),
        QStringLiteral("Top 1"),
        QStringLiteral("    B_JAK.seq  AS [작업지시번호],"),
        QStringLiteral("    B_JAK.jisi_date  AS [지시일자],"),
        QStringLiteral("    P_SAN.op_seq_sub  AS [생산실적번호],"),
        QStringLiteral("    case when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='1' then '주간'"),
        QStringLiteral("    when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='0' then '야간'"),
        QStringLiteral("    when B_JAK.juya_gubun is  null then '주간' end  as [주야구분],"),
        QStringLiteral("    B_PR.process_code As [공정코드],"),
        QStringLiteral("    B_PR.process_name As [공정명],"),
        QStringLiteral("    P_SAN.equipment_code AS [설비코드],"),
        QStringLiteral("    B_JAK.PRODUCT_CODE as [제품코드],"),
        QStringLiteral("    B_C.car_code As [차종코드],"),
        QStringLiteral("    B_C.car_name As [차종명],"),
        QStringLiteral("    B_PM.PUMBUN as [품번],"),
        QStringLiteral("    B_PM.EONO as [Rev.No],"),
        QStringLiteral("    B_PM.PRODUCT_NAME as [품명],"),
        QStringLiteral("    B_PM.standard as [규격],"),
        // The order's quantities as they stand; the screen works out what is left (a missing
        // value counts 0 and nothing goes below 0).
        QStringLiteral("    B_JAK.ORDER_QTY as [지시수량],"),
        QStringLiteral("    B_JAK.Qty as [지시양품],"),
        QStringLiteral("    B_JAK.bad_Qty as [지시불량],"),
        QStringLiteral("    ISNULL(P_SAN.QTY,0) as [양품수량],"),
        QStringLiteral("    ISNULL(P_SAN.bad_qty,0) as [불량수량],"),
        QStringLiteral("    P_SAN.EMPLOYEE_Su as [작업인원],"),
        QStringLiteral("    ISNULL(B_EM.employee_name,'') as [작업자],"),
        QStringLiteral("    P_SAN.EMPLOYEE_No AS [작업자사번],"),
        QStringLiteral("    P_SAN.sdate AS [시작일자],"),
        QStringLiteral("    P_SAN.stime AS [시작시간],"),
        QStringLiteral("    P_SAN.Edate AS [종료일자],"),
        QStringLiteral("    P_SAN.Etime AS [종료시간],"),
        QStringLiteral("    ISNULL(B_EMP1.employee_Name,'') as [작업자1],"),
        QStringLiteral("    '' as [작업자2],"),
        QStringLiteral("    '' as [작업자3],"),
        QStringLiteral("    B_PM.type as [제품구분],"),
        QStringLiteral("    B_PM.product_type_code as [제품유형코드],"),
        QStringLiteral("    P_SAN.employee_no as [작업자사번]"),
        QStringLiteral("FROM B_JAKUPJISI_MASTER B_JAK"),
        QStringLiteral("JOIN P_SangSan_Master P_SAN ON B_JAK.seq = P_SAN.Seq"),
        QStringLiteral("LEFT JOIN B_PRODUCT_MASTER B_PM On B_JAK.product_code = B_PM.product_code"),
        QStringLiteral("Join B_CAR B_C On B_PM.car_code = B_C.car_code"),
        QStringLiteral("left Join B_EMPLOYEE B_EM On B_EM.EMPLOYEE_NO = P_SAN.EMPLOYEE_NO"),
        QStringLiteral("left Join B_PROCESS B_PR On B_JAK.process_code = B_PR.process_code"),
        QStringLiteral("left join b_equipment b_eq on b_eq.equipment_code = b_jak.equipment_code"),
        QStringLiteral("LEFT JOIN B_EMPLOYEE B_EMP1 on B_EMP1.employee_no = P_SAN.employee_no"),
        QStringLiteral("WHERE 1=1 -- AND B_JAK.jisi_date = '") + q(todayShort) + QLatin1Char('\''),
        QStringLiteral("AND B_JAK.END_YN = '2'"),
        QStringLiteral("AND P_SAN.equipment_code = '") + q(equipmentCode) + QLatin1Char('\''),
        QStringLiteral("AND P_SAN.op_seq_sub = '") + q(opSeqSub) + QLatin1Char('\''),
        QStringLiteral("Order by P_SAN.idx desc"),
    });
}

// The inner MAX with GROUP BY gives at most one repair row per mould, so each mould number appears
// at most once in the result.
QString mouldCheck(const QString &moldNo, const QString &productCode)
{
    // A mould never repaired for the product still has its type's interval: the repair rows are
    // joined on the left.
    return lines({
        QStringLiteral("SELECT"),
        QStringLiteral("B_M.mold_no as [금형번호],"),
        QStringLiteral("B_MT.Test_Su as [점검타수],"),
        QStringLiteral("ISNULL(B_MR.repair_date,'') as [수리날짜]"),
        QStringLiteral("FROM B_METALLIC B_M"),
        QStringLiteral("JOIN B_METALLIC_TYPE B_MT on B_MT.Metallic_Type_Code = B_M.Metallic_Type_Code"),
        QStringLiteral("LEFT JOIN("),
        QStringLiteral("    SELECT"),
        QStringLiteral("    mold_no as mold_no,"),
        QStringLiteral("    MAX(repair_date) As repair_date"),
        QStringLiteral("    From B_METALLIC_REPAIR"),
        QStringLiteral("    WHERE mold_no = '") + q(moldNo) + QLatin1Char('\''),
        QStringLiteral("    AND product_code = '") + q(productCode) + QLatin1Char('\''),
        QStringLiteral("    GROUP BY mold_no"),
        QStringLiteral(")B_MR on B_M.mold_no = B_MR.mold_no"),
        QStringLiteral("WHERE B_M.mold_no = '") + q(moldNo) + QLatin1Char('\''),
    });
}

QString mouldShots(const QString &moldNo, const QString &productCode, const QString &repairDate)
{
    // Missing quantities count as 0. When no count rows match, the grouped query returns no row at
    // all rather than a zero.
    QStringList l{
        QStringLiteral("SELECT"),
        QStringLiteral("mold_no as [금형번호],"),
        QStringLiteral("SUM(ISNULL(Qty,0)) as [누적타수]"),
        QStringLiteral("FROM B_METALLIC_COUNT"),
        QStringLiteral("WHERE mold_no = '") + q(moldNo) + QLatin1Char('\''),
        QStringLiteral("AND product_code = '") + q(productCode) + QLatin1Char('\''),
    };
    // The comparison is strict, so shots dated on the repair day itself are not counted. With ""
    // all shots of the product are summed.
    if (!repairDate.isEmpty())
        l += QStringLiteral("AND jakup_date > '") + q(repairDate) + QStringLiteral("' ");
    l += QStringLiteral("GROUP BY mold_no");
    return lines(l);
}

QString processOfEquipment(const QString &equipmentCode)
{
    return lines({QStringLiteral("SELECT B_PR.process_name"), QStringLiteral("FROM B_EQUIPMENT_time B_EQ"),
                  QStringLiteral("JOIN B_PROCESS B_PR ON B_PR.process_code = B_EQ.process_code"),
                  QStringLiteral("WHERE B_EQ.equipment_code = '") + q(equipmentCode) + QLatin1Char('\'')});
}

QString componentGrid(const QString &productCode, const QString &opSeqSub)
{
    // from, where and select are shared by both branches, so the two result sets have the same
    // columns in the same order.
    const QStringList from{
        QStringLiteral("FROM B_BOM B_BOM"),
        QStringLiteral("JOIN B_BOM B_BOM2 ON B_BOM.bom_code = B_BOM2.high_bom_code"),
        QStringLiteral("JOIN B_PRODUCT_MASTER B_PM On B_BOM2.product_code = B_PM.product_code"),
        QStringLiteral("JOIN B_CAR B_C On B_PM.car_code = B_C.car_code"),
    };
    const QString where = QStringLiteral("WHERE B_BOM.product_code = '") + q(productCode) + QLatin1Char('\'');
    const QStringList select{
        QStringLiteral("SELECT distinct"),
        QStringLiteral("    B_PM.product_code,"),
        QStringLiteral("    B_C.car_name,"),
        QStringLiteral("    B_PM.type,"),
        QStringLiteral("    B_PM.pumbun,"),
        QStringLiteral("    B_PM.eono,"),
        QStringLiteral("    B_PM.product_name,"),
        QStringLiteral("    B_BOM2.usage,"),
    };
    // The IF chooses at run time. Without the temp table every lot column reads '0'; with it, each
    // component shows its lots for this record.
    QStringList l{QStringLiteral("IF ") + kTempLotTest + QStringLiteral(" IS NULL"), QStringLiteral("BEGIN")};
    l += select;
    l += {QStringLiteral("    '0' as [LOT NO],"), QStringLiteral("    '0' as [LOT 재고],"),
          QStringLiteral("    '0' as [투입수량],"), QStringLiteral("    B_PM.unit_code as [단위]")};
    l += from;
    l += where;
    l += {QStringLiteral("END"), QStringLiteral("ELSE"), QStringLiteral("BEGIN")};
    l += select;
    l += {QStringLiteral("    TRT.lot_no as [LOT NO],"), QStringLiteral("    ISNULL(TRT.lot_su,'0') as [LOT 재고],"),
          QStringLiteral("    '' as [투입수량],"), QStringLiteral("    B_PM.unit_code as [단위]")};
    l += from;
    // The record key sits in the ON clause, not in WHERE, so a component without a pre-assigned
    // lot still appears, with a NULL lot number. A component with several lots appears once per
    // lot.
    l += QStringLiteral("LEFT JOIN ##TEMP_REAL_LOT TRT On B_PM.product_code = TRT.product_code AND TRT.op_seq_sub = '")
         + q(opSeqSub) + QLatin1Char('\'');
    l += where;
    l += QStringLiteral("END");
    return lines(l);
}

QString deleteTempLots(const QString &opSeqSub)
{
    // The existence test keeps the DELETE from failing when the table was never created. Only this
    // record's rows are removed.
    return lines({QStringLiteral("IF ") + kTempLotTest + QStringLiteral(" IS NOT NULL"),
                  QStringLiteral("DELETE ##TEMP_REAL_LOT"),
                  QStringLiteral("WHERE op_seq_sub = '") + q(opSeqSub) + QLatin1Char('\'')});
}

QString orderTotals(const QString &seq)
{
    // The outer ISNULL covers an order with no records, where SUM returns NULL: both totals then
    // read 0.
    return lines({QStringLiteral("SELECT ISNULL(sum(isnull(qty,0)),0) as qty, ISNULL(sum(isnull(bad_qty,0)),0) as bad_qty"),
                  QStringLiteral("FROM P_sangsan_master P_SM"), QStringLiteral("WHERE seq = '") + q(seq) + QLatin1Char('\'')});
}

QString updateCrew(qint64 crew, const QString &opSeqSub)
{
    // The crew is written as a bare number from the qint64, without quotes.
    return lines({QStringLiteral("UPDATE P_SangSan_Master"), QStringLiteral("SET employee_su = ") + QString::number(crew),
                  QStringLiteral("WHERE op_seq_sub = '") + q(opSeqSub) + QLatin1Char('\'')});
}

QString updateWorker(const QString &employeeNo, const QString &opSeqSub)
{
    return lines({QStringLiteral("UPDATE P_SangSan_Master"), QStringLiteral("SET employee_no = '") + q(employeeNo) + QLatin1Char('\''),
                  QStringLiteral("WHERE op_seq_sub = '") + q(opSeqSub) + QLatin1Char('\'')});
}

QString employees(const QString &nameFragment, const QString &numberFragment)
{
    // "%" and "_" typed by the operator keep their pattern meaning; only the apostrophe is
    // doubled.
    QStringList l{QStringLiteral("SELECT B_EMP.idx, B_EMP.employee_no, B_EMP.employee_Name"),
                  QStringLiteral("FROM B_EMPLOYEE B_EMP")};
    // joiner puts WHERE before the first condition and AND before the second. With both fragments
    // empty no WHERE is written and every employee is listed.
    QString joiner = QStringLiteral("WHERE ");
    if (!nameFragment.isEmpty()) {
        l += joiner + QStringLiteral("B_EMP.employee_name like '%") + q(nameFragment) + QStringLiteral("%'");
        joiner = QStringLiteral("AND ");
    }
    if (!numberFragment.isEmpty())
        l += joiner + QStringLiteral("B_EMP.employee_no like '%") + q(numberFragment) + QStringLiteral("%'");
    l += QStringLiteral("ORDER BY B_EMP.employee_Name");
    return lines(l);
}

QString equipmentRunningCheck(const QString &equipmentCode)
{
    // Returns one row per running order of the equipment, and no row when it is free.
    return lines({QStringLiteral("Select end_yn"), QStringLiteral("From B_JAKUPJISI_MASTER"),
                  QStringLiteral("Where equipment_code = '") + q(equipmentCode) + QLatin1Char('\''),
                  QStringLiteral("AND end_yn = '2'")});
}

QString nextRecordNumber(const QString &day)
{
    const QString d = q(day);
    // Example: if the day's highest number ends in 007, RIGHT gives '007' and adding 1 gives 8.
    // Then '000' + '8' is cut to '008', and the first eight characters of the old number go in
    // front. With no number for the day, the day followed by '001' comes out.
    return lines({
        QStringLiteral("SELECT "),
        QStringLiteral("    CASE WHEN MAX(OP_SEQ) IS NULL THEN '") + d
            + QStringLiteral("'+'001' ELSE  LEFT(max(OP_SEQ),8) + RIGHT('000' + CAST(RIGHT(MAX(OP_SEQ),3) + 1 AS VARCHAR(12)),3) END"),
        QStringLiteral("From"),
        QStringLiteral("    P_SANGSAN_MASTER"),
        QStringLiteral("WHERE"),
        QStringLiteral("    OP_SEQ like '") + d + QStringLiteral("%'"),
    });
}

QString insertRecord(const NewRecord &r)
{
    QStringList l{QStringLiteral("Insert Into  P_SANGSAN_MASTER"), QStringLiteral("(")};
    // The column list and the values below must keep the same order: these 21 columns, then
    // User_id.
    for (const char *c : {"Prod_no", "Seq", "Op_Seq", "Op_Seq_sub", "Process_Code", "Equipment_Code", "Product_Code",
                          "JisiQty", "Qty", "Bad_Qty", "Sdate", "Edate", "Stime", "Etime", "Min", "JISI_DATE",
                          "jakup_Date", "employee_Su", "employee_No", "Last_date", "Last_time"})
        l += QStringLiteral("    ") + QString::fromLatin1(c) + QLatin1Char(',');
    l += QStringLiteral("    User_id )");
    // The values are selected only while no record has the key: a number that another terminal
    // has just taken makes the insert change no row, and the start draws the next one.
    l += QStringLiteral(" Select ");
    // jisiDate fills both JISI_DATE and jakup_Date. The numbers are formatted by db::formatDouble
    // and QString::number and then, like the texts, placed between apostrophes.
    const QStringList values{
        q(r.prodNo),      q(r.seq),           q(r.opSeq),         q(r.opSeqSub),
        q(r.processCode), q(r.equipmentCode), q(r.productCode),   db::formatDouble(r.jisiQty),
        db::formatDouble(r.qty), db::formatDouble(r.badQty), q(r.sdate), q(r.edate),
        q(r.stime),       q(r.etime),         q(r.min),           q(r.jisiDate),
        q(r.jisiDate),    QString::number(r.employeeSu), q(r.employeeNo), q(r.lastDate),
        q(r.lastTime),
    };
    for (const QString &v : values)
        l += QStringLiteral("    '") + v + QStringLiteral("',");
    // gGlbl_MemberCode holds the code ready for the literal.
    l += QStringLiteral("    '") + gGlbl_MemberCode + QLatin1Char('\'');
    // SQL Server accepts a SELECT with WHERE and no FROM, so the select yields either the one row
    // of values or none.
    l += QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM P_SANGSAN_MASTER WHERE op_seq_sub = '") + q(r.opSeqSub)
         + QStringLiteral("')");
    return lines(l);
}

QString startOrderStatus(const QString &prodNo, const QString &seq, const QString &status, const QString &freeEquipment)
{
    // ISNULL makes an order with no status count as not started. An order at '2' or '3' changes no
    // row.
    QStringList l{QStringLiteral("UPDATE B_JAKUPJISI_MASTER "), QStringLiteral("SET"),
                  QStringLiteral("    end_yn = '") + q(status) + QLatin1Char('\''),
                  QStringLiteral("Where Prod_no = '") + q(prodNo) + QLatin1Char('\''),
                  QStringLiteral("And Seq = '") + q(seq) + QLatin1Char('\''),
                  QStringLiteral("AND ISNULL(end_yn,'') NOT IN ('2','3')")};
    // The equipment test is added only when a code is passed; the default empty string leaves it
    // out.
    if (!freeEquipment.isEmpty())
        l += QStringLiteral("AND NOT EXISTS (SELECT seq FROM B_JAKUPJISI_MASTER WHERE equipment_code = '") + q(freeEquipment)
             + QStringLiteral("' AND end_yn = '2')");
    return lines(l);
}

QString continueOrderStatus(const QString &seq)
{
    // ISNULL lets a NULL status be updated too. An order already at '2' changes no row.
    return lines({QStringLiteral("update B_JAKUPJISI_MASTER set"), QStringLiteral("    end_yn = '2'"),
                  QStringLiteral("where seq = '") + q(seq) + QLatin1Char('\''),
                  QStringLiteral("AND ISNULL(end_yn,'') <> '2'")});
}

QString orderForContinue(const QString &seq)
{
    return lines({QStringLiteral("select prod_no, process_code, product_code, order_qty, jisi_date, employee_No, "
                                 "employee_Su, equipment_code, end_yn"),
                  QStringLiteral("From B_JAKUPJISI_MASTER"), QStringLiteral("where seq = '") + q(seq) + QLatin1Char('\'')});
}

QString recordKeyTaken(const QString &opSeqSub)
{
    // count(*) always returns exactly one row, which is 0 when the key is free.
    return lines({QStringLiteral("select count(*) from P_SANGSAN_MASTER"),
                  QStringLiteral("where op_seq_sub = '") + q(opSeqSub) + QLatin1Char('\'')});
}

QString orderStatus(const QString &seq)
{
    // An order with a NULL status reads as "", and an unknown seq returns no row.
    return lines({QStringLiteral("select ISNULL(end_yn,'') from B_JAKUPJISI_MASTER"),
                  QStringLiteral("where seq = '") + q(seq) + QLatin1Char('\'')});
}

} // namespace production::sql
