/*
 * Builds the SQL text for the history screens: the per-screen process filter, the process-button
 * list and the three history statements. It also holds the label-count arithmetic and, in the
 * picture namespace, the running-part statement and the picture path check. Every text value goes
 * through gfSqlQuote before it is put between quotes, and dates are written as yyyy-MM-dd. Each
 * history statement keeps only equipment whose ipaddress equals the given address, then appends
 * the filter text unchanged, so the filter must be empty or a complete AND clause.
 */
#include "history/history_sql.h"

#include "core/ModFN.h"
#include "production/worklist_sql.h"

#include <QDir>

#include <cmath>

namespace history {

namespace {

QString q(const QString &text)
{
    return ModFN::gfSqlQuote(text);
}

QString ymd(const QDate &d)
{
    // Dates are written in the same form as the quoted date literals compared in each statement.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

using production::sql::lines;

// A number as the grid shows it; nothing when the text does not read as one.
std::optional<double> number(const QString &text)
{
    QString t = text.trimmed();
    // Thousands separators are removed first. Example: " 1,250 " reads as 1250.
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is not a number, and infinite or NaN values, count as unreadable.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString processFilter(Screen screen, const QString &processCode)
{
    QString prefix;
    // The alias is the one under which each screen's statement names the process code: B_PRO for
    // defects, P_SM for downtime and A for production.
    switch (screen) {
    case Screen::Defect:
        prefix = QStringLiteral("AND B_PRO.process_code = '");
        break;
    case Screen::Downtime:
        prefix = QStringLiteral("AND P_SM.process_code = '");
        break;
    case Screen::Production:
        prefix = QStringLiteral("AND A.process_code = '");
        break;
    }
    // The clause starts with AND, so it can follow the WHERE conditions of each history statement.
    return prefix + q(processCode) + QLatin1Char('\'');
}

// Lists the distinct processes either on the given date, or on other dates where end_yn is '2'.
// Ordered by process name, so lsProcessButtons fills its seven buttons alphabetically.
QString processButtonsSql(const QString &ip, const QDate &day)
{
    const QString d = ymd(day);
    return lines({
        QStringLiteral("select distinct B_JAK.process_code as PROCESS_CODE, B_PR.process_name as PROCESS_NAME"),
        QStringLiteral("from B_JAKUPJISI_MASTER B_JAK"),
        QStringLiteral("join B_PROCESS B_PR on B_PR.process_code = B_JAK.process_code"),
        QStringLiteral("left join B_EQUIPMENT b_eq on b_eq.equipment_code = B_JAK.equipment_code"),
        QStringLiteral("where b_eq.ipaddress = '") + q(ip) + QLatin1Char('\''),
        QStringLiteral("and ((B_JAK.jisi_date <> '") + d + QStringLiteral("' and B_JAK.end_yn = '2')"),
        QStringLiteral("     or B_JAK.jisi_date = '") + d + QStringLiteral("')"),
        QStringLiteral("Order by B_PR.process_name"),
    });
}

// Selects the defect rows of production records whose work date is the day, joined to their
// process, defect name, product, product type, car and work order.
QString defectHistorySql(const QDate &day, const QString &ip, const QString &filter)
{
    return lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    ISNULL(P_SM.prod_no,'') As [작업지시번호],"),
        QStringLiteral("    ISNULL(P_SM.op_seq_sub,'') As [생산실적순번],"),
        QStringLiteral("    P_BAD.process_code As [공정코드],"),
        QStringLiteral("    B_PRO.process_name As [공정명],"),
        QStringLiteral("    B_PM.pumbun As [품번],"),
        QStringLiteral("    B_PM.eono As [Rev.No],"),
        QStringLiteral("    B_PM.product_name As [품명],"),
        QStringLiteral("    P_BAD.ProcessBad_code As [부적합코드],"),
        QStringLiteral("    B_BAD.processbad_name As [부적합명],"),
        QStringLiteral("    P_BAD.Bad_Qty As [불량수량],"),
        QStringLiteral("    P_BAD.Last_Time As [종료시간],"),
        QStringLiteral("    P_BAD.Employee_no As [사번],"),
        QStringLiteral("    P_BAD.User_Id As [성명],"),
        QStringLiteral("    P_BAD.bigo As [비고]"),
        QStringLiteral("from P_BADQTY P_BAD"),
        QStringLiteral("JOIN B_PROCESSBAD B_BAD On B_BAD.processbad_code = P_BAD.ProcessBad_code"),
        QStringLiteral("JOIN B_PROCESS B_PRO On B_PRO.process_code = P_BAD.process_code"),
        QStringLiteral("JOIN P_SangSan_Master P_SM ON P_SM.Op_Seq_SUB = P_BAD.Op_Seq_SUB"),
        QStringLiteral("LEFT JOIN B_EQUIPMENT B_EQ On B_EQ.equipment_code = P_SM.Equipment_Code"),
        QStringLiteral("JOIN B_PRODUCT_MASTER B_PM On B_PM.product_code = P_SM.Product_Code"),
        QStringLiteral("Join B_PRODUCT_TYPE B_PT On B_PT.product_type_code = B_PM.product_type_code"),
        QStringLiteral("JOIN B_CAR B_C On B_C.car_code = B_PM.car_code"),
        QStringLiteral("join B_JAKUPJISI_MASTER b_jak on b_jak.seq = P_SM.Seq"),
        QStringLiteral("Where 1 = 1"),
        QStringLiteral("AND P_SM.Jakup_Date = '") + ymd(day) + QLatin1Char('\''),
        QStringLiteral("and  B_EQ.ipaddress = '") + q(ip) + QLatin1Char('\''),
        filter,
    });
}

// Selects the downtime entries whose downtime date is the day, each joined through its production
// record to a process and work order.
QString downtimeHistorySql(const QDate &day, const QString &ip, const QString &filter)
{
    return lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    P_BI.idx,"),
        QStringLiteral("    P_BI.OP_SEQ_SUB,"),
        QStringLiteral("    B_PR.process_name AS [공정명],"),
        QStringLiteral("    B_E.EquipMent_Code AS [설비코드],"),
        QStringLiteral("    B_E.EquipMent_name AS [설비명],"),
        QStringLiteral("    P_BI.Stime as [시작시간],"),
        QStringLiteral("    P_BI.Etime as [종료시간],"),
        QStringLiteral("    B_PR.process_code as [공정코드],"),
        QStringLiteral("    P_BI.Bigadong_Code as [비가동코드],"),
        QStringLiteral("    B_BI.bigadong_name as [비가동명],"),
        QStringLiteral("    P_BI.Min as [경과시간(분)]"),
        QStringLiteral("FROM P_BIGADONG P_BI"),
        QStringLiteral("LEFT join B_BIGADONG B_BI on B_BI.bigadong_code = P_BI.Bigadong_Code"),
        QStringLiteral("left join P_SangSan_Master p_sm on p_sm.OP_SEQ_SUB = P_BI.OP_SEQ_SUB"),
        QStringLiteral("JOIN B_EQUIPMENT B_E on B_E.equipment_code = P_BI.equipment_code"),
        QStringLiteral("JOIN B_PROCESS B_PR ON B_PR.process_code = p_sm.process_code"),
        QStringLiteral("join B_JAKUPJISI_MASTER b_jak on b_jak.seq = P_SM.Seq"),
        QStringLiteral("WHERE P_BI.Biga_Date = '") + ymd(day) + QLatin1Char('\''),
        QStringLiteral("AND B_E.ipaddress = '") + q(ip) + QLatin1Char('\''),
        filter,
    });
}

// Selects the production records whose order date is the day. The work quantity is good plus
// defective, and the pack, count and barcode columns are empty text for lsSum and the keypad to
// fill.
QString productionHistorySql(const QDate &day, const QString &ip, const QString &filter)
{
    return lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    A.PROD_NO AS [작지번호],"),
        QStringLiteral("    isnull(A.op_seq_sub ,'') AS [생산실적번호],"),
        QStringLiteral("    isnull(A.process_code ,'') AS [공정코드],"),
        QStringLiteral("    isnull(C.process_name ,'' )AS [공정명],"),
        QStringLiteral("    isnull(B_EQ.equipment_name ,'' )AS [설비명],"),
        QStringLiteral("    A.PRODUCT_CODE AS [제품코드],"),
        QStringLiteral("    isnull(B.PUMBUN, '') AS [품번],"),
        QStringLiteral("    isnull(B.EONO,'') AS [Rev.No],"),
        QStringLiteral("    isnull(B.PRODUCT_NAME,'') AS [제품명],"),
        QStringLiteral("    A.Jisiqty AS [지시수량],"),
        QStringLiteral("    A.QTY + A.BAD_QTY AS [작업수량],"),
        QStringLiteral("    A.QTY AS [양품수량],"),
        QStringLiteral("    A.BAD_QTY AS [불량수량],"),
        QStringLiteral("    '' as [소포장수량],"),
        QStringLiteral("    '' AS [소포장출력수량],"),
        QStringLiteral("    '' AS [바코드소포장],"),
        QStringLiteral("    '' as [포장단위수량],"),
        QStringLiteral("    '' AS [출력수량],"),
        QStringLiteral("    '' AS [바코드대포장],"),
        QStringLiteral("    isnull(A.EMPLOYEE_NO,'') AS [사번],"),
        QStringLiteral("    isnull(D.EMPLOYEE_NAME,'') AS [성명],"),
        QStringLiteral("    CAR.car_name AS [차종명],"),
        QStringLiteral("    A.Edate AS [종료날짜]"),
        QStringLiteral(" FROM P_SANGSAN_MASTER A"),
        QStringLiteral(" JOIN B_PRODUCT_MASTER B ON A.PRODUCT_CODE = B.PRODUCT_CODE"),
        QStringLiteral(" JOIN B_CAR CAR ON B.car_code = CAR.car_code"),
        QStringLiteral(" JOIN B_JAKUPJISI_MASTER B_JAK ON B_JAK.seq = a.seq and B_JAK.prod_no=a.prod_no"),
        QStringLiteral(" JOIN B_PROCESS C ON A.process_code  = C.process_code"),
        QStringLiteral(" left JOIN B_EMPLOYEE  D ON A.EMPLOYEE_NO = D.EMPLOYEE_NO"),
        QStringLiteral(" JOIN B_EQUIPMENT B_EQ ON B_EQ.equipment_code = B_JAK.equipment_code"),
        QStringLiteral(" where 1=1"),
        QStringLiteral(" AND A.JISI_DATE = '") + ymd(day) + QLatin1Char('\''),
        QStringLiteral("AND B_EQ.ipaddress = '") + q(ip) + QLatin1Char('\''),
        filter,
    });
}

long long labelCount(const QString &goodQty, const QString &packQty)
{
    // An empty, unreadable or zero pack quantity gives 0 labels instead of a division by zero.
    const double pack = number(packQty).value_or(0);
    if (pack == 0)
        return 0;
    const double good = number(goodQty).value_or(0);
    const double quotient = good / pack;
    const double whole = std::trunc(quotient);
    // Example: good 25 with pack 10 gives a quotient of 2.5 and a remainder of 5, so 2 + 1 = 3.
    // Good 20 gives exactly 2, and an empty good quantity gives 0.
    return static_cast<long long>(std::fmod(good, pack) == 0 ? quotient : whole + 1);
}

} // namespace history

namespace picture {

// Lists the part numbers of work orders on equipment whose img_ip equals the address, limited to
// the Monitor, end_yn and Real_Jakup values below, in work-order sequence.
QString runningPartSql(const QString &ip)
{
    return production::sql::lines({
        QStringLiteral("SELECT B_JM.pumbun AS [품번]"),
        QStringLiteral("FROM B_JAKUPJISI_MASTER B_JM"),
        QStringLiteral("JOIN B_EQUIPMENT B_E ON B_E.equipment_code = B_JM.equipment_code"),
        QStringLiteral("WHERE B_E.img_ip = '") + ModFN::gfSqlQuote(ip) + QLatin1Char('\''),
        QStringLiteral("AND B_E.Monitor = '2'"),
        QStringLiteral("AND B_JM.end_yn = '2'"),
        QStringLiteral("AND B_JM.Real_Jakup = '1'"),
        QStringLiteral("ORDER BY B_JM.seq"),
    });
}

std::optional<QString> partPicturePath(const QString &folder, const QString &partNo)
{
    // Rejects empty names, path separators, colons, ".." and NUL characters, so the result always
    // names a file directly inside the folder.
    if (partNo.trimmed().isEmpty() || partNo.contains(QLatin1Char('/')) || partNo.contains(QLatin1Char('\\'))
        || partNo.contains(QLatin1Char(':')) || partNo.contains(QLatin1String("..")) || partNo.contains(QChar(0)))
        return std::nullopt;
    // Example: part "AB-12" gives "AB-12.jpg" inside the folder.
    return QDir(folder).filePath(partNo + QStringLiteral(".jpg"));
}

} // namespace picture
