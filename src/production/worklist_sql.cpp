/*
 * Builds the SQL text of the work-order list, its process and equipment banks, order cancelling,
 * order numbering and the registration screen, and returns it as strings. Each builder collects
 * its lines in a QStringList and hands them to lines(). Text arguments pass through q before they
 * land between apostrophes, except the user id of insertOrder, and dates are written by ymd.
 * processFilter and equipmentFilter produce condition text that a caller passes into workOrderList
 * as its filter. The two bank queries share their FROM and WHERE through pairsOfThisPc.
 */
#include "production/worklist_sql.h"

#include "core/ModFN.h"
#include "platform/db/value.h"
#include "production/worklist_rules.h"

namespace production::sql {

namespace {

// Every text argument spliced between apostrophes below goes through here, except
// NewOrder::userId.
QString q(const QString &text)
{
    return ModFN::gfSqlQuote(text);
}

// Zero-padded year-month-day, the form the jisi_date and Jakup_Date conditions below compare
// against; the plan month in registrationProducts uses the same pattern cut to yyyy-MM.
QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The distinct process and equipment pairs of this PC's equipment, the first eleven lines of
// both bank queries after their select list.
QStringList pairsOfThisPc(const QString &ip)
{
    // The list ends with the IP condition, so a caller may append another AND condition
    // (equipmentOfProcess) or a GROUP BY (processButtons) right after it. DISTINCT keeps one row
    // per equipment and process pair, however many rows B_EQUIPMENT_TIME holds for that pair.
    return {QStringLiteral("FROM("),
            QStringLiteral("SELECT distinct"),
            QStringLiteral("    equipment_code as equipment_code,"),
            QStringLiteral("    process_code As process_code"),
            QStringLiteral("From B_EQUIPMENT_TIME"),
            QStringLiteral(") B_ET"),
            QStringLiteral("JOIN B_EQUIPMENT B_E ON B_E.equipment_code = B_ET.equipment_code"),
            QStringLiteral("JOIN B_PROCESS B_PRO ON B_PRO.process_code = B_ET.process_code"),
            QStringLiteral("WHERE B_E.ipaddress = '") + q(ip) + QLatin1Char('\'')};
}

} // namespace

QString lines(const QStringList &lines)
{
    // An empty list gives an empty string. An empty element still adds its line feed, so {"a", "",
    // "b"} gives "\na\n\nb"; the dropped filter of the look-up phrasing in workOrderList becomes
    // such a blank line.
    QString text;
    for (const QString &line : lines)
        text += QLatin1Char('\n') + line;
    return text;
}

QString processButtons(const QString &ip)
{
    QStringList l{QStringLiteral("SELECT"),
                  QStringLiteral("    B_ET.process_code as process_code,"),
                  QStringLiteral("    B_PRO.process_name as process_name")};
    l += pairsOfThisPc(ip);
    // Several equipment of one process on this PC would repeat that process; grouping by code and
    // name lists it once.
    l += QStringLiteral("GROUP BY B_ET.process_code, B_PRO.process_name");
    return lines(l);
}

QString equipmentOfProcess(const QString &ip, const QString &processCode)
{
    QStringList l{QStringLiteral("SELECT"),
                  QStringLiteral("    B_ET.equipment_code as 설비코드,"),
                  QStringLiteral("    B_E.equipment_name as 설비명")};
    l += pairsOfThisPc(ip);
    // Follows the IP condition that pairsOfThisPc ends with. Equipment that serves several
    // processes is returned here only for the chosen one.
    l += QStringLiteral("and B_PRO.process_code = '") + q(processCode) + QLatin1Char('\'');
    return lines(l);
}

QString equipmentOfRow(const QString &ip, const QString &processCode, const QString &equipmentCode,
                       const QString &jisiDate)
{
    // WHERE 1=1 lets every real condition start with AND. The join through b_jakupjisi_master
    // keeps only equipment that has an order of that process dated jisiDate. DISTINCT folds
    // several such orders into one row, and without such an order the result is empty.
    return lines({
        QStringLiteral("SELECT DISTINCT ISNULL(B_EQ.equipment_code,'') AS [설비코드], B_EQ.equipment_name AS [설비명]"),
        QStringLiteral("FROM B_PROCESS B_PR"),
        QStringLiteral("JOIN b_jakupjisi_master b_ET ON B_PR.process_code = b_ET.process_code"),
        QStringLiteral("JOIN B_EQUIPMENT B_EQ ON b_ET.equipment_code = B_EQ.equipment_code"),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("AND B_EQ.ipaddress = '") + q(ip) + QLatin1Char('\''),
        QStringLiteral("AND b_ET.process_code = '") + q(processCode) + QLatin1Char('\''),
        QStringLiteral("and B_EQ.equipment_code = '") + q(equipmentCode) + QLatin1Char('\''),
        QStringLiteral("and jisi_date = '") + q(jisiDate) + QLatin1Char('\''),
    });
}

QString allEquipment(const QString &ip)
{
    // This reads B_EQUIPMENT alone, so equipment without any B_EQUIPMENT_TIME row is listed too,
    // unlike in the two bank queries.
    return lines({QStringLiteral("Select equipment_code, equipment_name"), QStringLiteral("From B_EQUIPMENT"),
                  QStringLiteral("Where ip_address = '") + q(ip) + QLatin1Char('\''),
                  QStringLiteral("Order by equipment_code")});
}

QString workOrderList(bool all, const QDate &today, const QString &ip, const QString &filter, Phrasing phrasing)
{
    // The greatest value of a column among the order's production records, looked up per order.
    const bool lookUp = phrasing == Phrasing::PerOrderLookUp;
    // A correlated subquery per listed order: ofRecords("employee_su") gives (SELECT
    // MAX(employee_su) From P_SangSan_Master WHERE seq = B_JAK.seq). MAX over one seq's records is
    // the value the grouped P_SM table holds for that seq, so both phrasings yield the same
    // values.
    auto ofRecords = [](const char *column) {
        return QStringLiteral("(SELECT MAX(%1) From P_SangSan_Master WHERE seq = B_JAK.seq)").arg(QLatin1String(column));
    };
    // The look-up phrasing never joins P_SM, so every reference to it must take the subquery form
    // instead, here and in the B_EM2 join.
    const QString crew = lookUp ? ofRecords("employee_su") : QStringLiteral("P_SM.employee_su");
    const QString t = ymd(today);
    // QDate carries the step across month and year boundaries, so the first of a month gives the
    // last day of the month before.
    const QString y = ymd(today.addDays(-1));
    QStringList l{
        QStringLiteral("select"),
        QStringLiteral("        B_JAK.PROD_NO as [작업지시번호],"),
        QStringLiteral("        B_JAK.SEQ as [지시번호],"),
        QStringLiteral("        case when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='1' then '주간' "),
        QStringLiteral("             when B_JAK.juya_gubun is not null and B_JAK.juya_gubun='0' then '야간' "),
        QStringLiteral("             when B_JAK.juya_gubun is  null then '주간' end  as [구분],"),
        QStringLiteral("        B_PR.process_code As [공정코드],"),
        QStringLiteral("        B_PR.process_name As [공정명],"),
        QStringLiteral("        B_JAK.PRODUCT_CODE as [제품코드],"),
        QStringLiteral("        B_E.equipment_name As [설비명],"),
        QStringLiteral("        B_C.car_code As [차종코드],"),
        QStringLiteral("        B_C.car_name As [차종명],"),
        QStringLiteral("        B_PM.PUMBUN as [품번],"),
        QStringLiteral("        B_PM.EONO as [Rev.No],"),
        QStringLiteral("        B_PM.PRODUCT_NAME as [품명],"),
        QStringLiteral("        B_PM.standard as [규격],"),
        QStringLiteral("        B_JAK.ORDER_QTY as [지시수량],"),
    };
    // The CASE is split over two entries. It takes the records' crew size when one exists and
    // otherwise the order's own employee_su, so an order without records falls back to its own
    // size in either phrasing.
    if (all) {
        l += QStringLiteral("        B_JAK.QTY  + B_JAK.bad_QTY as [생산수량],");
        l += QStringLiteral("        CASE WHEN ") + crew + QStringLiteral(" IS NOT NULL THEN ") + crew;
        l += QStringLiteral("        ELSE B_JAK.employee_su END as [작업인원],");
    } else {
        l += QStringLiteral("        B_JAK.QTY + B_JAK.bad_QTY as [생산수량],");
        l += QStringLiteral("        B_JAK.EMPLOYEE_Su as [작업인원],");
    }
    // ISNULL takes the name of the order's own worker and falls back to the worker of its
    // production records (B_EM2) when the order's employee_no is NULL or matches no B_EMPLOYEE
    // row.
    l += {
        QStringLiteral("        ISNULL(B_EM.employee_name,B_EM2.employee_Name ) as [작업자],"),
        QStringLiteral("        B_JAK.EMPLOYEE_No AS [작업그룹코드], "),
        QStringLiteral("        case when B_JAK.END_YN = '3' then '완료' "),
        QStringLiteral("             when B_JAK.END_YN = '2' then '진행중'"),
        QStringLiteral("             when B_JAK.END_YN = '1' then '미완료' end  as [완료여부],"),
        QStringLiteral("        B_JAK.JISI_DATE as [지시일자],"),
        QStringLiteral("        B_JAK.equipment_code as [설비코드],"),
        QStringLiteral("        ISNULL(B_ME.mold_no,'') AS [금형번호]"),
        QStringLiteral("from B_JAKUPJISI_MASTER B_JAK"),
        QStringLiteral("JOIN B_PRODUCT_MASTER B_PM On B_JAK.product_code = B_PM.product_code"),
        QStringLiteral("Join B_CAR B_C On B_PM.car_code = B_C.car_code"),
    };
    // This derived table groups every production record by seq, and the look-up phrasing leaves it
    // out. The LEFT JOIN keeps orders that have no records yet.
    if (!lookUp) {
        l += {
            QStringLiteral("LEFT JOIN ("),
            QStringLiteral("    SELECT"),
            QStringLiteral("        Seq as seq,"),
            QStringLiteral("        MAX(employee_no) as employee_no,"),
            QStringLiteral("        MAX(employee_su) As employee_su"),
            QStringLiteral("    From P_SangSan_Master"),
            QStringLiteral("    GROUP BY seq"),
            QStringLiteral("    ) P_SM on P_SM.seq = B_JAK.seq"),
        };
    }
    l += QStringLiteral("left Join B_EMPLOYEE B_EM On B_EM.EMPLOYEE_NO = B_JAK.EMPLOYEE_NO");
    l += QStringLiteral("left Join B_EMPLOYEE B_EM2 On B_EM2.EMPLOYEE_NO = ")
         + (lookUp ? ofRecords("employee_no") : QStringLiteral("P_SM.EMPLOYEE_NO"));
    l += {
        QStringLiteral("left Join B_PALETTE B_PAL On B_JAK.palette_code = B_PAL.palette_code"),
        QStringLiteral("left Join B_PROCESS B_PR On B_JAK.process_code = B_PR.process_code"),
        QStringLiteral("Join B_EQUIPMENT B_E On B_E.equipment_code = B_JAK.equipment_code"),
        QStringLiteral("LEFT JOIN B_METALLIC B_ME ON B_ME.product_code = B_JAK.product_code"),
    };
    // running opens a parenthesis and leaves it for the caller to close. Without narrowing, the
    // condition reads WHERE ((jisi_date <> t AND end_yn = '2') OR jisi_date = t or jisi_date = y):
    // one group, so the AND lines below apply to all of it. end_yn '2' is the state the list shows
    // as 진행중, so unfinished orders of earlier days stay listed beside every order of today and
    // yesterday.
    const QString running = QStringLiteral("(B_JAK.jisi_date <> '") + t + QStringLiteral("' AND B_JAK.end_yn = '2'");
    const QString ofToday = QStringLiteral("B_JAK.jisi_date = '") + t + QLatin1Char('\'');
    const QString ofYesterday = QStringLiteral("B_JAK.jisi_date = '") + y + QLatin1Char('\'');
    // A filter made only of blanks counts as none and takes the plain form.
    if (lookUp && !filter.trimmed().isEmpty()) {
        // The narrowing conditions (all joined by AND) stand in each of the three cases, so that
        // the embedded database finds each case's orders of the equipment through its indexes
        // instead of reading every order the equipment ever had.
        const QString f = QLatin1Char(' ') + filter.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
        l += QStringLiteral("WHERE (") + running + f + QStringLiteral(") OR (") + ofToday + f + QStringLiteral(") or (")
             + ofYesterday + f + QStringLiteral("))");
    } else {
        l += QStringLiteral("WHERE (") + running + QStringLiteral(") OR ") + ofToday + QStringLiteral(" or ") + ofYesterday
             + QLatin1Char(')');
    }
    // These lines follow the closing parenthesis, so they hold for all three date cases. The
    // grouped phrasing adds the filter here once as its own line. The look-up phrasing puts an
    // empty line in its place, having already repeated the filter inside each case. order_qty <>
    // '0' drops orders of zero quantity.
    l += {
        QStringLiteral("and  B_E.ipaddress = '") + q(ip) + QLatin1Char('\''),
        QStringLiteral("and b_jak.order_qty <> '0'"),
        lookUp ? QString() : filter,
        QStringLiteral(" ORDER BY [작업지시번호],[지시번호]"),
    };
    return lines(l);
}

QString processFilter(const QString &processCode)
{
    // Has no leading line feed, unlike equipmentFilter. Passed to workOrderList it still gets its
    // own line, as a list entry or after a line feed.
    return QStringLiteral("AND B_PR.process_code = '") + q(processCode) + QLatin1Char('\'');
}

QString equipmentFilter(const QString &equipmentCode, const QString &processCode)
{
    QString f = QLatin1Char('\n') + QStringLiteral("AND B_JAK.equipment_code = '") + q(equipmentCode) + QLatin1Char('\'');
    // An empty processCode adds nothing, and the filter then narrows by equipment alone. Each
    // condition starts with a line feed, so the text keeps one condition per line.
    if (!processCode.isEmpty())
        f += QLatin1Char('\n') + QStringLiteral("AND B_JAK.process_code = '") + q(processCode) + QLatin1Char('\'');
    return f;
}

QString cancelOrder(const QString &prodNo, const QString &seq)
{
    // end_yn '1' is the state the list shows as 미완료 and the one insertOrder writes. An order
    // already started ('2') or finished ('3') stays, and the statement affects no rows.
    return lines({QStringLiteral(" DELETE  FROM B_JAKUPJISI_MASTER"),
                  QStringLiteral("  WHERE PROD_NO = '") + q(prodNo) + QLatin1Char('\''),
                  QStringLiteral("    AND     SEQ = '") + q(seq) + QLatin1Char('\''),
                  QStringLiteral("    AND  END_YN = '1'")});
}

QString recordOfOrder(const QString &seq)
{
    // Every record of the order comes back, highest idx first, so the first row is the newest; an
    // order without records gives an empty result.
    return lines({QStringLiteral("select op_seq_Sub from p_sangsan_master"),
                  QStringLiteral("where seq = '") + q(seq) + QLatin1Char('\''),
                  QStringLiteral("order by idx desc")});
}

QString registrationProducts(const QString &processCode, const QString &equipmentCode, const QDate &today,
                             const QString &pumbun)
{
    // Remaining plan is the planDayColumn(today) value of this month's plan row minus today's
    // produced quantity, floored at 0. Plan 100 and produced 30 give 70, and produced 120 gives 0.
    // Without a plan row the value is 0 minus the quantity, so also 0. Both derived tables are
    // LEFT joined, so every product that B_EQUIPMENT_TIME lists for the pair appears.
    QStringList l{
        QStringLiteral("SELECT"),
        QStringLiteral("    B_C.car_code,"),
        QStringLiteral("    B_C.car_name,"),
        QStringLiteral("    B_PM.product_code,"),
        QStringLiteral("    B_PM.pumbun,"),
        QStringLiteral("    B_PM.product_name,"),
        QStringLiteral("    CASE WHEN ISNULL(S_PT.jisi_su,0) - ISNULL(P_SM.qty,0)> 0 THEN ISNULL(S_PT.jisi_su,0) - ISNULL(P_SM.qty,0)"),
        QStringLiteral("    ELSE 0 END as jisi_su"),
        QStringLiteral("FROM B_EQUIPMENT_TIME B_ET"),
        QStringLiteral("JOIN B_PRODUCT_MASTER B_PM ON B_PM.product_code = B_ET.product_code"),
        QStringLiteral("JOIN B_CAR B_C ON B_C.car_code = B_PM.car_code"),
        QStringLiteral("LEFT JOIN ("),
        QStringLiteral("    SELECT product_code, ISNULL(") + planDayColumn(today) + QStringLiteral(",0) as jisi_su"),
        QStringLiteral("    FROM S_PRODUCTIONPLAN_TOTAL"),
        QStringLiteral("    WHERE productionplan_month = '") + today.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('\''),
        QStringLiteral("    ) S_PT ON S_PT.product_code = B_ET.product_code"),
        QStringLiteral("LEFT JOIN ("),
        QStringLiteral("    SELECT Product_Code, SUM(IsNull(qty, 0)) as qty"),
        QStringLiteral("    FROM P_SangSan_Master"),
        QStringLiteral("    WHERE Jakup_Date = '") + ymd(today) + QLatin1Char('\''),
        QStringLiteral("    GROUP BY Product_Code"),
        QStringLiteral("    ) P_SM ON P_SM.Product_Code = B_ET.product_code"),
        QStringLiteral("WHERE B_ET.process_code = '") + q(processCode) + QLatin1Char('\''),
        QStringLiteral("AND B_ET.equipment_code = '") + q(equipmentCode) + QLatin1Char('\''),
    };
    // An empty pumbun adds no condition. Otherwise the text, as likeContainsText renders it, sits
    // between % wildcards and matches anywhere in the part number.
    if (!pumbun.isEmpty())
        l += QStringLiteral("AND B_PM.pumbun LIKE '%") + likeContainsText(pumbun) + QStringLiteral("%'");
    return lines(l);
}

QString nextOrderNumber(const QString &day)
{
    // Keeps the first eight characters of the day's greatest prod_no and rebuilds the last three.
    // A greatest number ending in 007 gives right('000' + '8', 3), that is 008, and one ending in
    // 099 gives 100. MAX compares text, which orders these fixed-width numbers as numbers.
    const QString next = QStringLiteral(
        "left(MAX(prod_no),8) + Right('000' + Cast(right(Max(prod_no),3) + 1 as varchar(10)),3)");
    // The expression appears twice because the CASE tests it for NULL, which it is when no prod_no
    // starts with day.
    return lines({QStringLiteral(" select  CASE wHEN ") + next,
                  QStringLiteral("   IS NULL THEN '") + q(day) + QStringLiteral("001' ELSE ") + next
                      + QStringLiteral(" END"),
                  QStringLiteral(" From B_JAKUPJISI_MASTER"),
                  QStringLiteral(" Where PROD_NO like '") + q(day) + QStringLiteral("%'")});
}

QString insertOrder(const NewOrder &o)
{
    // Quotes a value through q and encloses it in apostrophes; the separating comma is added per
    // entry.
    auto v = [](const QString &text) { return QLatin1Char('\'') + q(text) + QLatin1Char('\''); };
    // Values are positional: the twenty-two entries after Values ( match the column list in order,
    // so a column added or moved needs its value at the same place. seq is prodNo with 001 joined
    // by the database. The product code fills both cproduct_code and product_code. The quantity
    // goes in as quoted text from db::formatDouble. Fixed entries set end_yn to '1', the state
    // cancelOrder requires, and Juya_Gubun to '1', which the list shows as 주간.
    return lines({
        QStringLiteral("Insert into B_JAKUPJISI_MASTER"),
        QStringLiteral("(prod_no, seq, process_code, jisi_date, equipment_code, cproduct_code, product_code, pumbun,"),
        QStringLiteral(" palette_code, Plan_Qty, order_qty, end_yn, employee_Su, employee, employee_No, Bom_Code,"),
        QStringLiteral(" Juya_Gubun, jisi_time, sunbun, last_date, last_time, user_id)"),
        QStringLiteral("Values ("),
        v(o.prodNo) + QLatin1Char(','),
        v(o.prodNo) + QStringLiteral(" + '001',"),
        v(o.processCode) + QLatin1Char(','),
        v(o.jisiDate) + QLatin1Char(','),
        v(o.equipmentCode.trimmed()) + QLatin1Char(','),
        v(o.productCode) + QLatin1Char(','),
        v(o.productCode) + QLatin1Char(','),
        v(o.pumbun) + QLatin1Char(','),
        QStringLiteral("'',"),
        QStringLiteral("'0',"),
        v(db::formatDouble(o.orderQty)) + QLatin1Char(','),
        QStringLiteral("'1',"),
        QStringLiteral("'1',"),
        QStringLiteral("'',"),
        QStringLiteral("'',"),
        QStringLiteral("'',"),
        QStringLiteral("'1',"),
        QStringLiteral("'',"),
        QStringLiteral("'1',"),
        v(o.lastDate) + QLatin1Char(','),
        v(o.lastTime) + QLatin1Char(','),
        QLatin1Char('\'') + o.userId + QLatin1Char('\''),   // quoted once already
        QStringLiteral(")"),
    });
}

} // namespace production::sql
