/*
 * Describes the 44 value columns of Q_MOLDTEST_RESULT, builds the statements that read, count,
 * insert and update a sheet's row, and saves a sheet on the shared connection. saveMouldSheet
 * resets the shared batch and statement text, refuses an empty key or a non-numeric value, counts
 * the rows of the key and test date, and then sends either the update or the insert as a
 * one-statement batch. Both write builders take their columns from mouldColumns() by index. The
 * order of that array and the order of MouldSheet::values must therefore stay the same.
 */
#include "inspection/mould_sheet.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "core/number_text.h"
#include "production/worklist_sql.h"

namespace inspection {

namespace {

// Makes a text value into an SQL literal: the text passed through ModFN::gfSqlQuote, then wrapped
// in single quotes.
QString t(const QString &text)
{
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

// The column name at index i of mouldColumns(). i must lie in 0..MouldValueCount-1, because
// std::array's operator[] does not check it.
QString column(int i)
{
    return QString::fromLatin1(mouldColumns()[i].column);
}

// The update writes the time columns first, then the four settings rows, then the figures.
const std::array<int, MouldValueCount> &updateOrder()
{
    // Built once, on the first call. Indices 20..25 (the six time columns) come first, then 0..19,
    // then 26..43. For example o[0] = 20, o[6] = 0 and o[26] = 26. 6 + 20 + 18 = 44, so each index
    // appears exactly once.
    static const std::array<int, MouldValueCount> order = [] {
        std::array<int, MouldValueCount> o{};
        int k = 0;
        for (int i = 20; i < 26; ++i)
            o[k++] = i;
        for (int i = 0; i < 20; ++i)
            o[k++] = i;
        for (int i = 26; i < MouldValueCount; ++i)
            o[k++] = i;
        return o;
    }();
    return order;
}

} // namespace

const std::array<MouldColumn, MouldValueCount> &mouldColumns()
{
    // This order is the order of MouldSheet::values and of the insert's column list. Each
    // labelArray/element pair says which label holds the value; for example index 4 is cylinder2,
    // held in element 1 of lbl_cylinder.
    static const std::array<MouldColumn, MouldValueCount> columns = {{
        {"cylinder1", "lbl_cylinder", 0, "실린더 온도 HN"},
        {"sacul1", "lbl_sacul", 0, "사출 압력 1차"},
        {"speed1", "lbl_speed", 0, "속도 1차"},
        {"mm1", "lbl_mm", 0, "계량 거리 1차"},
        {"cylinder2", "lbl_cylinder", 1, "실린더 온도 H1"},
        {"sacul2", "lbl_sacul", 1, "사출 압력 2차"},
        {"speed2", "lbl_speed", 1, "속도 2차"},
        {"mm2", "lbl_mm", 1, "계량 거리 2차"},
        {"cylinder3", "lbl_cylinder", 2, "실린더 온도 H2"},
        {"sacul3", "lbl_sacul", 2, "사출 압력 3차"},
        {"speed3", "lbl_speed", 2, "속도 3차"},
        {"mm3", "lbl_mm", 2, "계량 거리 3차"},
        {"cylinder4", "lbl_cylinder", 3, "실린더 온도 H3"},
        {"sacul4", "lbl_sacul", 3, "사출 압력 보압1차"},
        {"speed4", "lbl_speed", 3, "속도 4차"},
        {"mm4", "lbl_mm", 3, "계량 거리 4차"},
        {"cylinder5", "lbl_cylinder", 4, "쿠션량"},
        {"sacul5", "lbl_sacul", 4, "사출 압력 보압2차"},
        {"speed5", "lbl_speed", 4, "속도 5번째 칸"},
        {"mm5", "lbl_mm", 4, "석백"},
        {"time_s_ju", "lbltime_s", 0, "사출 시간 (주)"},
        {"time_s_ya", "lbltime_s", 1, "사출 시간 (야)"},
        {"time_n_ju", "lbltime_n", 0, "냉각 시간 (주)"},
        {"time_n_ya", "lbltime_n", 1, "냉각 시간 (야)"},
        {"time_h_ju", "lbltime_h", 0, "행정 (주)"},
        {"time_h_ya", "lbltime_h", 1, "행정 (야)"},
        {"cv_ju1", "lbl_cv_ju", 0, "생산 C/V 수 (주) 1"},
        {"shot_ju1", "lbl_shot_ju", 0, "생산 SHOT수 (주) 1"},
        {"gadong_ju1", "lbl_gadong_ju", 0, "가동 시간 (주) 1"},
        {"cv_ya1", "lbl_cv_ya", 0, "생산 C/V 수 (야) 1"},
        {"shot_ya1", "lbl_shot_ya", 0, "생산 SHOT수 (야) 1"},
        {"gadong_ya1", "lbl_gadong_ya", 0, "가동 시간 (야) 1"},
        {"cv_ju2", "lbl_cv_ju", 1, "생산 C/V 수 (주) 2"},
        {"shot_ju2", "lbl_shot_ju", 1, "생산 SHOT수 (주) 2"},
        {"gadong_ju2", "lbl_gadong_ju", 1, "가동 시간 (주) 2"},
        {"cv_ya2", "lbl_cv_ya", 1, "생산 C/V 수 (야) 2"},
        {"shot_ya2", "lbl_shot_ya", 1, "생산 SHOT수 (야) 2"},
        {"gadong_ya2", "lbl_gadong_ya", 1, "가동 시간 (야) 2"},
        {"cv_ju3", "lbl_cv_ju", 2, "생산 C/V 수 (주) 3"},
        {"shot_ju3", "lbl_shot_ju", 2, "생산 SHOT수 (주) 3"},
        {"gadong_ju3", "lbl_gadong_ju", 2, "가동 시간 (주) 3"},
        {"cv_ya3", "lbl_cv_ya", 2, "생산 C/V 수 (야) 3"},
        {"shot_ya3", "lbl_shot_ya", 2, "생산 SHOT수 (야) 3"},
        {"gadong_ya3", "lbl_gadong_ya", 2, "가동 시간 (야) 3"},
    }};
    return columns;
}

namespace sql {

// Selects the 44 columns in table order, so result column k matches values[k] of a sheet. It
// matches on op_seq_sub only, not on the test date.
QString mouldRead(const QString &key)
{
    QStringList names;
    for (int i = 0; i < MouldValueCount; ++i)
        names += column(i);
    return production::sql::lines({QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")),
                                   QStringLiteral("From Q_MOLDTEST_RESULT"),
                                   QStringLiteral("WHERE op_seq_sub = ") + t(key)});
}

// Counts the rows that match both the key and the test date. saveMouldSheet takes a count above
// zero as the choice to update.
QString mouldCount(const QString &key, const QString &testDate)
{
    return production::sql::lines({QStringLiteral("SELECT COUNT(*) FROM Q_MOLDTEST_RESULT"),
                                   QStringLiteral("WHERE op_seq_sub = ") + t(key) + QStringLiteral(" AND test_date = ")
                                       + t(testDate)});
}

// Writes every column. A value that readNumber accepts is written as its sql text; anything else,
// in practice an empty value, is written as NULL. The key, product code and date are quoted text.
QString mouldInsert(const MouldSheet &s)
{
    QStringList names{QStringLiteral("op_seq_sub"), QStringLiteral("product_code"), QStringLiteral("test_date")};
    QStringList values{t(s.key), t(s.productCode), t(s.testDate)};
    for (int i = 0; i < MouldValueCount; ++i) {
        names += column(i);
        const std::optional<NumberText> v = readNumber(s.values[i]);
        values += v ? v->sql : QStringLiteral("NULL");
    }
    return production::sql::lines({QStringLiteral("INSERT INTO Q_MOLDTEST_RESULT"),
                                   QStringLiteral("(") + names.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                   QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')});
}

// Sets test_date to the same value it filters on, then only the values that read as numbers, in
// updateOrder(). An empty value is left out, so the row keeps what it held instead of becoming
// NULL as on insert. With every value empty, the statement sets test_date alone.
QString mouldUpdate(const MouldSheet &s)
{
    QString set = QStringLiteral("SET test_date = ") + t(s.testDate);
    for (int i : updateOrder())
        if (const std::optional<NumberText> v = readNumber(s.values[i]))
            set += QStringLiteral(", ") + column(i) + QStringLiteral(" = ") + v->sql;
    return production::sql::lines({QStringLiteral("UPDATE Q_MOLDTEST_RESULT"), set,
                                   QStringLiteral("WHERE op_seq_sub = ") + t(s.key) + QStringLiteral(" AND test_date = ")
                                       + t(s.testDate)});
}

} // namespace sql

// Scans in table order and returns the first index whose text is non-empty and fails isNumber; an
// empty value passes. For example, values[3] = "12a" with values 0..2 empty or numeric gives 3.
int firstBadValue(const MouldSheet &sheet)
{
    for (int i = 0; i < MouldValueCount; ++i)
        if (!sheet.values[i].isEmpty() && !isNumber(sheet.values[i]))
            return i;
    return -1;
}

MouldSaveOutcome saveMouldSheet(const MouldSheet &sheet)
{
    // The shared batch and statement text are reset before any check, so a refused save leaves no
    // earlier statement in them.
    gGlbl_SqlBatch = QStringList{QString()};
    gGlbl_Sql.clear();
    if (sheet.key.trimmed().isEmpty())
        return {false, QStringLiteral("작업번호가 없어 저장할 수 없습니다.")};
    // The message names the column by its title and shows the text that was refused.
    if (const int bad = firstBadValue(sheet); bad >= 0)
        return {false, QStringLiteral("%1 값(%2)이 숫자가 아닙니다.")
                           .arg(QString::fromUtf8(mouldColumns()[bad].title), sheet.values[bad])};

    gGlbl_Sql = sql::mouldCount(sheet.key, sheet.testDate);
    const db::Value count = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, MouldLocation);
    // If the count fails, the save stops before any write statement is built.
    if (ModDB::gfLastFailed())
        return {false, QStringLiteral("저장 실패")};
    // Any count above zero takes the update path, which rewrites every row of the key and date.
    gGlbl_Sql = count.toDouble() > 0 ? sql::mouldUpdate(sheet) : sql::mouldInsert(sheet);
    gGlbl_SqlBatch = QStringList{gGlbl_Sql};
    // A failed execution returns an empty message, which the outcome treats as a cause already
    // shown.
    if (!ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, MouldLocation))
        return {false, QString()};
    return {true, QString()};
}

} // namespace inspection
