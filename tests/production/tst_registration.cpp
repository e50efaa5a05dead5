// The registration screen: its products with the day's remaining plan, the numbering of new
// orders and the saved row, and its refusals.

#include "production_fixture.h"

#include "core/ModFN.h"

#include "production/frm_S_Jakup.h"
#include <vector>
#include <memory>
#include <QProcess>
#include <QDir>
#include <QCoreApplication>

using namespace production_test;

namespace {

// Each test opens the registration with a process and an equipment; the helpers read its grid and
// the order table.
class Registration : public ProductionTest
{
protected:
    // Opens the registration as the list hands it over.
    frm_S_Jakup &open(const QString &process, const QString &equipment, const QString &pumbun = QString())
    {
        // The screen is shown first, then the process, equipment and part-number boxes are filled,
        // and lsQuery lists the products for them.
        frm_S_Jakup &reg = forms::screen<frm_S_Jakup>();
        reg.show();
        reg.view().txtprocess_code->setText(process);
        reg.view().txtequipment_code->setText(equipment);
        reg.view().txtPumbun->setText(pumbun);
        reg.lsQuery();
        return reg;
    }
    // product code -> remaining plan, as the grid lists them
    QMap<QString, QString> plan(frm_S_Jakup &reg)
    {
        // The QMap keys come sorted by product code, which the filter test relies on when it
        // compares the keys with its list.
        QMap<QString, QString> out;
        for (int r = 1; r <= reg.view().ss->MaxRows(); ++r)
            out.insert(reg.spr.TextWithColID(QStringLiteral("product_code"), r),
                       reg.spr.ValueWithColID(QStringLiteral("지시수량"), r));
        return out;
    }
    // Returns 0 when the product is not listed; the callers pass the result to SetActiveCell
    // unchecked.
    int rowOfProduct(frm_S_Jakup &reg, const QString &product)
    {
        for (int r = 1; r <= reg.view().ss->MaxRows(); ++r)
            if (reg.spr.TextWithColID(QStringLiteral("product_code"), r) == product)
                return r;
        return 0;
    }
    // Lists each order as prod_no/seq. It overwrites gGlbl_Sql and uses the shared recordset, so
    // it must not run between a save and a check on gGlbl_Sql.
    QStringList prodNos()
    {
        QStringList out;
        gGlbl_Sql = QStringLiteral("select prod_no, seq from B_JAKUPJISI_MASTER order by prod_no");
        gGlbl_Rs.Open(gGlbl_Sql, gGlbl_Conn);
        for (; !gGlbl_Rs.Eof(); gGlbl_Rs.MoveNext())
            out.append(gGlbl_Rs.Fields(0).toString() + QLatin1Char('/') + gGlbl_Rs.Fields(1).toString());
        gGlbl_Rs.Close();
        return out;
    }
    // The column names the day of the month, e.g. day_15 holds the plan of the 15th in month
    // 2024-03.
    void planRow(const QString &product, const QString &month, const QString &column, int qty)
    {
        exec(QStringLiteral("INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month, %1) VALUES ('%2','%3',%4);")
                 .arg(column, product, month)
                 .arg(qty));
    }
};

} // namespace

// A number is the date followed by a 3-digit counter: the day's highest plus one, 001 when the day
// has none, and 099 carrying to 100. The sequence is the number followed by 001.
TEST_F(Registration, NumbersEachDayFromItsHighestOrder)
{
    struct Case { const char *existing; const char *expected; };
    const Case cases[] = {
        {nullptr, "20240315001"},                 // the first of a date
        {"20240315001", "20240315002"},
        {"20240315009", "20240315010"},
        {"20240315099", "20240315100"},
        {"20240314005", "20240315001"},           // another day's numbers do not count
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER;"));
        if (c.existing)
            exec(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq) VALUES ('%1','%1' || '001');")
                     .arg(QString::fromLatin1(c.existing)));
        // Messages are cleared for each case, so only that save's message is compared.
        msgs.texts.clear();
        messagesExpected = true;
        frm_S_Jakup &reg = open(QStringLiteral("P10"), QStringLiteral("M01"));
        reg.view().ss->SetActiveCell(1, 1);
        reg.cmdSave_Click();
        EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("저장이 완료되었습니다.")}) << c.expected;
        EXPECT_FALSE(reg.Loaded()) << "the screen closes after a save";
        const QString expected = QString::fromLatin1(c.expected);
        EXPECT_TRUE(prodNos().contains(expected + QLatin1Char('/') + expected + QStringLiteral("001")))
            << c.expected << " in " << prodNos().join(QLatin1Char(' ')).toStdString();
    }
}

// Right('000' + 1000, 3) turns 999 into 000. The save is refused with a message naming 999,
// nothing is written, and the screen stays open with Save enabled.
TEST_F(Registration, RefusesTheThousandthOrderOfADay)
{
    exec(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq) VALUES ('20240315999','20240315999001');"));
    messagesExpected = true;
    list().show();   // loaded beforehand: the message dialog places itself by it
    frm_S_Jakup &reg = open(QStringLiteral("P10"), QStringLiteral("M01"));
    reg.cmdSave_Click();
    // The number comes from the database's own numbering expression, which turns 999 into 000.
    EXPECT_EQ(gGlbl_Sql,
              QStringLiteral("\n select  CASE wHEN left(MAX(prod_no),8) + Right('000' + Cast(right(Max(prod_no),3) + 1 as varchar(10)),3)"
                             "\n   IS NULL THEN '20240315001' ELSE left(MAX(prod_no),8) + Right('000' + Cast(right(Max(prod_no),3) + 1 as varchar(10)),3) END"
                             "\n From B_JAKUPJISI_MASTER"
                             "\n Where PROD_NO like '20240315%'"));
    ASSERT_EQ(msgs.texts.size(), 1);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("999"))) << msgs.last().toStdString();
    EXPECT_EQ(prodNos(), QStringList{QStringLiteral("20240315999/20240315999001")}) << "nothing written, no 000";
    EXPECT_TRUE(reg.isShown());
    EXPECT_TRUE(reg.view().cmdSave->isEnabled());
}

TEST_F(Registration, SavesTheChosenProductAsANewOrderNotStarted)
{
    planRow(QStringLiteral("FG2"), QStringLiteral("2024-03"), QStringLiteral("day_15"), 70);
    messagesExpected = true;
    // The equipment is typed with trailing spaces and saved as [M01], which the bracketed column
    // below shows.
    frm_S_Jakup &reg = open(QStringLiteral("P10"), QStringLiteral("M01  "));
    reg.view().ss->SetActiveCell(1, rowOfProduct(reg, QStringLiteral("FG2")));
    gGlbl_MemberCode = ModFN::gfSqlQuote(QStringLiteral("O'NEIL"));   // as the login leaves it
    reg.cmdSave_Click();
    // The saved row has Plan_Qty 0 and order_qty 70 from day_15. The member code is held already
    // quoted, yet user_id ends up as O'NEIL.
    ASSERT_EQ(msgs.texts, QStringList{QStringLiteral("저장이 완료되었습니다.")});

    gGlbl_Sql = QStringLiteral(
        "select prod_no, seq, process_code, jisi_date, '[' + equipment_code + ']', cproduct_code, product_code, pumbun,"
        " palette_code, Plan_Qty, order_qty, end_yn, employee_Su, employee_No, Juya_Gubun, sunbun, last_date, last_time,"
        " user_id from B_JAKUPJISI_MASTER");
    const QList<db::Value> row = ModDB::gfGetRowArray(gGlbl_Sql, gGlbl_Conn);
    QStringList got;
    for (const db::Value &value : row)
        got.append(value.toString());
    EXPECT_EQ(got, QStringList({QStringLiteral("20240315001"), QStringLiteral("20240315001001"), QStringLiteral("P10"),
                                QStringLiteral("2024-03-15"), QStringLiteral("[M01]"), QStringLiteral("FG2"),
                                QStringLiteral("FG2"), QStringLiteral("82305-N2000"), QString(), QStringLiteral("0"),
                                QStringLiteral("70"), QStringLiteral("1"), QStringLiteral("1"), QString(),
                                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2024-03-15"),
                                QStringLiteral("103000"), QStringLiteral("O'NEIL")}));
}

// FG1 keeps 100 - 20 - 10 = 70. The February plan of 500 and the day_14 plan of 900 are not read.
// FG2's 120 produced against a plan of 100 gives 0, not -20, and FG3, with no plan row, is listed
// with 0.
TEST_F(Registration, RemainingPlanOfTheDay)
{
    exec(QStringLiteral("INSERT INTO B_EQUIPMENT_TIME VALUES ('M01','P10','FG3');"));
    planRow(QStringLiteral("FG1"), QStringLiteral("2024-03"), QStringLiteral("day_15"), 100);
    planRow(QStringLiteral("FG1"), QStringLiteral("2024-02"), QStringLiteral("day_15"), 500);   // another month
    exec(QStringLiteral("UPDATE S_PRODUCTIONPLAN_TOTAL SET day_14 = 900 WHERE productionplan_month = '2024-03';"));
    planRow(QStringLiteral("FG2"), QStringLiteral("2024-03"), QStringLiteral("day_15"), 100);
    // FG1: 20 on this process and equipment, 10 on another one, both of today's orders; a
    // record of yesterday's order produced today is not subtracted.
    record(QStringLiteral("20240315001001"), QStringLiteral("20240315001001"), 20, ymd(today));
    record(QStringLiteral("20240315002001"), QStringLiteral("20240315002001"), 10, ymd(today));
    record(QStringLiteral("20240314001001"), QStringLiteral("20240314001001"), 40, ymd(today.addDays(-1)));
    // Moving this record to process P20 and equipment A01 makes it the other process and
    // equipment, whose 10 are still subtracted.
    exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Process_Code = 'P20', Equipment_Code = 'A01'"
                        " WHERE Op_Seq_sub = '20240315002001';"));
    record(QStringLiteral("20240315003001"), QStringLiteral("20240315003001"), 120, ymd(today), 1, QString(),
           QStringLiteral("FG2"));

    frm_S_Jakup &reg = open(QStringLiteral("P10"), QStringLiteral("M01"));
    EXPECT_EQ(plan(reg), (QMap<QString, QString>{{QStringLiteral("FG1"), QStringLiteral("70")},
                                                 {QStringLiteral("FG2"), QStringLiteral("0")},
                                                 {QStringLiteral("FG3"), QStringLiteral("0")}}));

    // A remaining plan of 0 registers an order of one piece.
    messagesExpected = true;
    // FG3's remaining plan is 0, so the saved order_qty is 1.
    reg.view().ss->SetActiveCell(1, rowOfProduct(reg, QStringLiteral("FG3")));
    reg.cmdSave_Click();
    gGlbl_Sql = QStringLiteral("select order_qty from B_JAKUPJISI_MASTER where product_code = 'FG3'");
    EXPECT_EQ(ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn).toString(), QStringLiteral("1"));

    // On the 5th the plan of day_5 is read.
    platform::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    exec(QStringLiteral("UPDATE S_PRODUCTIONPLAN_TOTAL SET day_5 = 40 WHERE product_code = 'FG1' AND productionplan_month = '2024-03';"));
    frm_S_Jakup &again = open(QStringLiteral("P10"), QStringLiteral("M01"));
    EXPECT_EQ(plan(again).value(QStringLiteral("FG1")), QStringLiteral("40"));
}

TEST_F(Registration, PartNumberFilterMatchesTheTypedTextLiterally)
{
    exec(QStringLiteral("INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code) VALUES"
                        " ('FG4','O''RING-1','오링','C1'),('FG5','50%X','스페이서','C1'),('FG6','A_B','클립','C2');"
                        "INSERT INTO B_EQUIPMENT_TIME VALUES ('M01','P10','FG4'),('M01','P10','FG5'),('M01','P10','FG6');"));
    struct Case { const char *typed; QStringList products; };
    // An apostrophe, % and _ each match only themselves, not any characters; an empty filter lists
    // every product of P10 and M01.
    const Case cases[] = {
        {"", {QStringLiteral("FG1"), QStringLiteral("FG2"), QStringLiteral("FG4"), QStringLiteral("FG5"), QStringLiteral("FG6")}},
        {"'", {QStringLiteral("FG4")}},
        {"%", {QStringLiteral("FG5")}},
        {"_", {QStringLiteral("FG6")}},
        {"n1", {QStringLiteral("FG1")}},
    };
    for (const Case &c : cases) {
        frm_S_Jakup &reg = open(QStringLiteral("P10"), QStringLiteral("M01"), QString::fromUtf8(c.typed));
        QStringList got = plan(reg).keys();
        EXPECT_EQ(got, c.products) << c.typed;
    }
}

TEST_F(Registration, RefusesWithoutAProductAFailedNumberingOrATwinKey)
{
    boxesExpected = true;
    messagesExpected = true;
    // P30 lists no products, so the save stops with a message asking for a product.
    frm_S_Jakup &reg = open(QStringLiteral("P30"), QStringLiteral("M01"));   // no products
    ASSERT_EQ(reg.view().ss->MaxRows(), 0);
    reg.cmdSave_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("제품을 선택해주십시오.")});
    EXPECT_TRUE(reg.isShown());

    // Another terminal holds the key the next number would give.
    exec(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq) VALUES ('X','20240315001001');"));
    msgs.texts.clear();
    boxes.clear();
    open(QStringLiteral("P10"), QStringLiteral("M01")).cmdSave_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("저장 실패")});
    EXPECT_EQ(boxes.count(), 0) << "the database's own message is not shown";
    EXPECT_EQ(prodNos(), QStringList{QStringLiteral("X/20240315001001")});
    EXPECT_TRUE(reg.isShown());
    EXPECT_TRUE(reg.view().cmdSave->isEnabled());

    // The numbering query fails: the save stops there, before any insert.
    exec(QStringLiteral("ALTER TABLE B_JAKUPJISI_MASTER RENAME COLUMN prod_no TO prod_no_gone;"));
    boxes.clear();
    msgs.texts.clear();
    reg.cmdSave_Click();
    EXPECT_EQ(msgs.texts, QStringList{QStringLiteral("저장 실패")});
    EXPECT_EQ(boxes.count(), 1) << "only the numbering query's failure";
    EXPECT_TRUE(reg.view().cmdSave->isEnabled());
}

// Eight terminals register orders of one day at once: each registration succeeds, with a number
// of its own, and no operator sees a database message.
TEST(RegistrationContention, EightTerminalsEachGetANumberOfTheirOwn)
{
    // One plant is shared by every terminal process, each started with the plant's folder and the
    // number of orders it registers.
    testing_support::TempPlant plant;
    plant.create(QStringLiteral("MES_NORVA"), true);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("registration_contender"));
    constexpr int kTerminals = 8, kOrders = 12;
    std::vector<std::unique_ptr<QProcess>> terminals;
    for (int i = 0; i < kTerminals; ++i) {
        terminals.push_back(std::make_unique<QProcess>());
        terminals.back()->start(program, {plant.folder(), QString::number(kOrders)});
    }
    for (auto &t : terminals) {
        // Each terminal gets up to 120 seconds, and a nonzero exit code prints that terminal's
        // output.
        ASSERT_TRUE(t->waitForFinished(120000));
        EXPECT_EQ(t->exitCode(), 0) << t->readAllStandardOutput().toStdString();
    }
    db::Connection conn;
    conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    // 96 rows with 96 distinct numbers running from 001 to 096 means the numbers of 2024-03-05
    // come with no duplicate and no gap.
    const db::Result r = conn.Execute(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT prod_no), MIN(prod_no), MAX(prod_no) FROM B_JAKUPJISI_MASTER"));
    EXPECT_EQ(r.value(0, 0).toString(), QString::number(kTerminals * kOrders));
    EXPECT_EQ(r.value(0, 1).toString(), QString::number(kTerminals * kOrders));
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("20240305001"));
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("20240305096"));
}
