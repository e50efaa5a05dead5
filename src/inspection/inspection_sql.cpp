/*
 * Builds the SQL text for the inspection screen and its save. This covers the grid that joins an
 * item standard with saved results, a standard's picture path, the next number of a test date, and
 * the header and item statements. Header and item rows are keyed by product_code, process_juya and
 * seq. Every text value passes through t and every integer through n. saveStatements puts a header
 * insert or update first, then an insert or update per item, choosing by the keys already saved.
 */
#include "inspection/inspection_sql.h"

#include "core/ModFN.h"
#include "production/worklist_sql.h"

#include <QDate>

namespace inspection::sql {

namespace {

using production::sql::lines;

// A text value between apostrophes.
QString t(const QString &text)
{
    // The text passes through ModFN::gfSqlQuote before it is put between apostrophes.
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

QString n(int number)
{
    // Also takes the bool flags, so complete and pass are written as "1" or "0".
    return QString::number(number);
}

// The conditions of one inspection identity.
QString identity(const QString &productCode, int shift, const QString &seq)
{
    // The same three conditions serve countHeaders, savedHeader and savedItems, so they all see
    // one header identity.
    return QStringLiteral("WHERE product_code = ") + t(productCode) + QStringLiteral(" AND process_juya = ") + n(shift)
           + QStringLiteral(" AND seq = ") + t(seq);
}

} // namespace

QString gridQuery(const QString &seq, const QString &productCode, int shift, const QString &testNum,
                  const QString &testDate)
{
    QStringList l{
        QStringLiteral("SELECT"),
        QStringLiteral("    Q_SSS.process_test_num_sub as [세부출하검사번호],"),
        QStringLiteral("    B_TLT.testlist_type_name as [유형명],"),
        QStringLiteral("    B_TL.testlist_code as [검사항목코드],"),
        QStringLiteral("    B_TL.testlist_name as [항목명],"),
        QStringLiteral("    Q_SSS.spec_std as [기준],"),
        QStringLiteral("    Q_SSS.spec_min as [MIN],"),
        QStringLiteral("    Q_SSS.spec_max as [MAX],"),
        QStringLiteral("    Q_SSS.spec_unit as [단위],"),
        QStringLiteral("    Q_SSS.process_test_gu as [검사구],"),
        QStringLiteral("    Q_SSS.process_siryo_su as [시료수],"),
    };
    // Adds x1 to x9, each shown as '' when no saved item row matches.
    for (int i = 1; i <= 9; ++i)
        l += QStringLiteral("    ISNULL(Q_SRS.x%1,'') as [x%1],").arg(i);
    // The tester name falls back to the work order's employee when no tester is saved. Only
    // registered standards (reg_yn '1') with the given number are listed, in sortby order.
    l += {
        QStringLiteral("    ISNULL(Q_SRS.process_check,'') as [검사확인],"),
        QStringLiteral("    ISNULL(Q_SRS.process_test_result_sub,'') as [판정],"),
        QStringLiteral("    ISNULL(Q_SRS.contents_sub,'') as [비고],"),
        QStringLiteral("    ISNULL(Q_SR.process_tester_id,'') as [검사자사번],"),
        QStringLiteral("    CONVERT(varchar,ISNULL(process_test_check,'0')) as [등록완료유무],"),
        QStringLiteral("    ISNULL(B_EM.employee_name,B_EM2.employee_name) as [검사자]"),
        QStringLiteral("From B_PRODUCT_MASTER B_PM"),
        QStringLiteral("inner join B_CAR B_C on B_PM.car_code = B_C.car_code"),
        QStringLiteral("inner join Q_CHOJUNGJONGTEST_STD Q_SS on B_PM.product_code = Q_SS.product_code"),
        QStringLiteral("inner join Q_CHOJUNGJONGTEST_STD_SUB Q_SSS on Q_SS.process_test_num = Q_SSS.process_test_num"),
        // The test date stays out of the join: a saved inspection of the order and shift shows
        // whatever day it was saved on.
        QStringLiteral("left join Q_CHOJUNGJONGTEST_RESULT Q_SR on b_pm.product_code = Q_SR.product_code "
                       "--AND Q_SR.process_test_date = ")
            + t(testDate),
        QStringLiteral("    AND Q_SR.process_juya = '") + n(shift) + QStringLiteral("' AND Q_SR.seq = ") + t(seq),
        QStringLiteral("inner join B_JAKUPJISI_MASTER B_JM on B_JM.product_code = B_PM.product_code AND B_JM.seq = ")
            + t(seq),
        // Day and night share one inspection number: the item rows are told apart by shift.
        QStringLiteral("left join Q_CHOJUNGJONGTEST_RESULT_SUB Q_SRS on Q_SSS.process_test_num_sub = Q_SRS.process_test_num_sub"),
        QStringLiteral("    AND Q_SR.process_num = Q_SRS.process_num AND q_srs.seq = ") + t(seq)
            + QStringLiteral(" AND Q_SRS.process_juya = ") + n(shift),
        QStringLiteral("inner join B_TESTLIST B_TL on Q_SSS.testlist_code = B_TL.testlist_code"),
        QStringLiteral("inner join B_TESTLIST_TYPE B_TLT on B_TL.testlist_type_code = B_TLT.testlist_type_code"),
        QStringLiteral("left join B_EMPLOYEE B_EM on B_EM.employee_no = Q_SR.process_tester_id"),
        QStringLiteral("left join B_EMPLOYEE B_EM2 on B_EM2.employee_no = B_JM.employee_no"),
        QStringLiteral("where 1=1"),
        QStringLiteral("and Q_SS.product_code = ") + t(productCode),
        QStringLiteral("and q_ss.reg_yn = '1'"),
        QStringLiteral("and Q_SS.process_test_num = ") + t(testNum),
        QStringLiteral("Order By Q_SSS.sortby"),
    };
    return lines(l);
}

QString picturePathQuery(const QString &testNum)
{
    // Returns '' for a standard whose path is null.
    return lines({QStringLiteral("Select"), QStringLiteral("ISNULL(path,'')"), QStringLiteral("From"),
                  QStringLiteral("Q_CHOJUNGJONGTEST_STD"), QStringLiteral("Where"),
                  QStringLiteral("process_test_num = ") + t(testNum)});
}

QString nextInspectionNumber(const QString &testDate)
{
    // The yyyyMMdd form of the date prefixes the first number of the day. An unreadable date gives
    // an invalid QDate, whose text is empty.
    const QString day = QDate::fromString(testDate, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("yyyyMMdd"));
    // The first header of a date gets the day followed by "001". Later ones keep the first 8
    // characters of the highest number and add one to its last three, padded with zeros. For
    // example, a highest number ending "041" gives "042".
    return lines({
        QStringLiteral("SELECT Case When max(M_MAI.process_num) is null Then ") + t(day + QStringLiteral("001")),
        QStringLiteral("    Else left(max(M_MAI.process_num),8) + Right('000' + Cast(right(Max(process_num),3) + 1 as varchar),3)"),
        QStringLiteral("    End As [전표번호]"),
        QStringLiteral("FROM Q_CHOJUNGJONGTEST_RESULT M_MAI"),
        QStringLiteral("WHERE M_MAI.process_test_date = ") + t(testDate),
    });
}

QString countHeaders(const QString &productCode, int shift, const QString &seq)
{
    // A count above zero makes saveInspection update instead of insert.
    return lines({QStringLiteral("SELECT COUNT(*) FROM Q_CHOJUNGJONGTEST_RESULT"), identity(productCode, shift, seq)});
}

QString savedHeader(const QString &productCode, int shift, const QString &seq)
{
    // Column order matters: saveInspection reads number, date and standard number by position 0, 1
    // and 2.
    return lines({QStringLiteral("SELECT TOP 1 process_num, process_test_date, process_test_num"),
                  QStringLiteral("FROM Q_CHOJUNGJONGTEST_RESULT"), identity(productCode, shift, seq)});
}

QString savedItems(const QString &productCode, int shift, const QString &seq)
{
    // Only the item keys are read; they choose between itemUpdate and itemInsert.
    return lines({QStringLiteral("SELECT process_test_num_sub FROM Q_CHOJUNGJONGTEST_RESULT_SUB"),
                  identity(productCode, shift, seq)});
}

QString headerInsert(const Inspection &in)
{
    // The guard stops the insert when the identity already has a header, or when its number is
    // held by a header of another seq or product. In either case no row is written.
    return lines({
        QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT"),
        QStringLiteral("(prod_no, seq, product_code, process_test_num, process_test_check, process_test_result,"),
        QStringLiteral(" process_test_select, process_test_su, process_tester_id, lot_no, process_test_date,"),
        QStringLiteral(" process_pass_su, process_bad_su, process_num, process_juya, bigo, last_date, last_time, user_id)"),
        QStringLiteral("SELECT '', ") + t(in.seq) + QStringLiteral(", ") + t(in.productCode) + QStringLiteral(", ")
            + t(in.testNum) + QStringLiteral(", '") + n(in.complete) + QStringLiteral("', '") + n(in.pass)
            + QStringLiteral("', '0', ") + t(in.qty.inspected) + QStringLiteral(", ") + t(in.inspector)
            + QStringLiteral(", '', ") + t(in.testDate) + QLatin1String(", "),
        QStringLiteral("    ") + t(in.qty.passed) + QStringLiteral(", ") + t(in.qty.failed) + QStringLiteral(", ")
            + t(in.number) + QStringLiteral(", ") + n(in.shift) + QStringLiteral(", '', ") + t(in.lastDate)
            + QStringLiteral(", ") + t(in.lastTime) + QStringLiteral(", '") + in.memberCode + QLatin1Char('\''),
        QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM Q_CHOJUNGJONGTEST_RESULT"),
        QStringLiteral("    WHERE (product_code = ") + t(in.productCode) + QStringLiteral(" AND process_juya = ")
            + n(in.shift) + QStringLiteral(" AND seq = ") + t(in.seq) + QLatin1Char(')'),
        QStringLiteral("    OR (process_num = ") + t(in.number) + QStringLiteral(" AND NOT (seq = ") + t(in.seq)
            + QStringLiteral(" AND product_code = ") + t(in.productCode) + QStringLiteral(")))"),
    });
}

QString headerUpdate(const Inspection &in)
{
    // The WHERE clause also names the standard number, so a header saved under another standard
    // matches no row.
    return lines({
        QStringLiteral("UPDATE Q_CHOJUNGJONGTEST_RESULT SET"),
        QStringLiteral("    process_test_check = '") + n(in.complete) + QStringLiteral("', process_test_result = '")
            + n(in.pass) + QStringLiteral("', process_test_select = '0',"),
        QStringLiteral("    process_test_su = ") + t(in.qty.inspected) + QStringLiteral(", process_tester_id = ")
            + t(in.inspector) + QStringLiteral(", lot_no = '', bigo = '',"),
        QStringLiteral("    process_pass_su = ") + t(in.qty.passed) + QStringLiteral(", process_bad_su = ")
            + t(in.qty.failed) + QLatin1Char(','),
        QStringLiteral("    last_date = ") + t(in.lastDate) + QStringLiteral(", last_time = ") + t(in.lastTime)
            + QStringLiteral(", user_id = '") + in.memberCode + QLatin1Char('\''),
        QStringLiteral("WHERE product_code = ") + t(in.productCode) + QStringLiteral(" AND process_juya = ")
            + n(in.shift) + QStringLiteral(" AND process_test_num = ") + t(in.testNum) + QStringLiteral(" AND seq = ")
            + t(in.seq),
    });
}

QString itemInsert(const Inspection &in, const Item &item)
{
    // item.x supplies x1 to x9 in order, each followed by ", " ahead of process_check.
    QString xs;
    for (const QString &x : item.x)
        xs += t(x) + QStringLiteral(", ");
    return lines({
        QStringLiteral("INSERT INTO Q_CHOJUNGJONGTEST_RESULT_SUB"),
        QStringLiteral("(seq, process_test_num, process_test_num_sub, process_test_date, product_code, process_num,"),
        QStringLiteral(" x1, x2, x3, x4, x5, x6, x7, x8, x9, process_check, process_test_result_sub, process_juya,"),
        QStringLiteral(" contents_sub, last_date, last_time, user_id)"),
        QStringLiteral("VALUES (") + t(in.seq) + QStringLiteral(", ") + t(in.testNum) + QStringLiteral(", ")
            + t(item.sub) + QStringLiteral(", ") + t(in.testDate) + QStringLiteral(", ") + t(in.productCode)
            + QStringLiteral(", ") + t(in.number) + QLatin1Char(','),
        QStringLiteral("    ") + xs + t(item.check) + QStringLiteral(", ") + t(item.verdict) + QStringLiteral(", ")
            + n(in.shift) + QLatin1Char(','),
        QStringLiteral("    ") + t(item.remark) + QStringLiteral(", ") + t(in.lastDate) + QStringLiteral(", ")
            + t(in.lastTime) + QStringLiteral(", '") + in.memberCode + QStringLiteral("')"),
    });
}

QString itemUpdate(const Inspection &in, const Item &item)
{
    QString xs;
    // x1 to x9 are all rewritten, so a value cleared on screen is saved as ''.
    for (int i = 0; i < 9; ++i)
        xs += QStringLiteral("x%1 = ").arg(i + 1) + t(item.x[i]) + QStringLiteral(", ");
    // Also blanks the time column. Rows are matched by item key and identity, not by inspection
    // number.
    return lines({
        QStringLiteral("UPDATE Q_CHOJUNGJONGTEST_RESULT_SUB SET"),
        QStringLiteral("    ") + xs,
        QStringLiteral("    process_check = ") + t(item.check) + QStringLiteral(", process_test_result_sub = ")
            + t(item.verdict) + QStringLiteral(", contents_sub = ") + t(item.remark) + QLatin1Char(','),
        QStringLiteral("    last_date = ") + t(in.lastDate) + QStringLiteral(", last_time = ") + t(in.lastTime)
            + QStringLiteral(", time = '', user_id = '") + in.memberCode + QLatin1Char('\''),
        QStringLiteral("WHERE product_code = ") + t(in.productCode) + QStringLiteral(" AND process_juya = ")
            + n(in.shift) + QStringLiteral(" AND process_test_num_sub = ") + t(item.sub) + QStringLiteral(" AND seq = ")
            + t(in.seq),
    });
}

QStringList saveStatements(const Inspection &in, const QList<Item> &items, bool update, const QSet<QString> &savedItemKeys)
{
    // For example, an update with saved keys {A, B} and items A, B and C gives headerUpdate,
    // itemUpdate A, itemUpdate B and itemInsert C.
    QStringList list{update ? headerUpdate(in) : headerInsert(in)};
    for (const Item &item : items)
        list += update && savedItemKeys.contains(item.sub) ? itemUpdate(in, item) : itemInsert(in, item);
    return list;
}

QStringList deleteStatements(const QString &testNum, const QString &productCode, int shift, const QString &seq)
{
    // One WHERE clause, standard number included, serves both tables, so header and items of other
    // standards stay.
    const QString where = QStringLiteral("WHERE process_test_num = ") + t(testNum) + QStringLiteral(" AND product_code = ")
                          + t(productCode) + QStringLiteral(" AND process_juya = ") + n(shift)
                          + QStringLiteral(" AND seq = ") + t(seq);
    // The header delete comes first, then the item delete.
    return {lines({QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT"), where}),
            lines({QStringLiteral("DELETE FROM Q_CHOJUNGJONGTEST_RESULT_SUB"), where})};
}

} // namespace inspection::sql
