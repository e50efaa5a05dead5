// The lot choice of a component row: the listed lots, the first-in-first-out question, and lot
// labels scanned into the barcode box (the scanner types the label and ends it with Enter).

#include "running_fixture.h"

#include "production/frm_S_lot_select.h"

#include <QTest>

using namespace production_test;

namespace {

// Each test starts from the running screen showing record 20240315001001, with materials M1 and M2
// in the product master under car C1 and ABC class A, and three component rows set below.
class LotChoice : public RunningTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the running screen and its database exist before a record
        // is shown and rows are inserted.
        RunningTest::SetUp();
        showRecord(QStringLiteral("20240315001001"));
        exec(QStringLiteral("INSERT INTO B_ABC VALUES ('A');"
                            "INSERT INTO B_PRODUCT_MASTER (product_code, PRODUCT_NAME, car_code, abc) VALUES"
                            " ('M1','수지','C1','A'),('M2','안료','C1','A');"));
        // the component rows of the running screen: the first (active) still without a lot
        componentRows({{QStringLiteral("M1"), QString(), QStringLiteral("0"), QStringLiteral("500")},
                       {QStringLiteral("M1"), QStringLiteral("L-OLD"), QStringLiteral("30"), QStringLiteral("30")},
                       {QStringLiteral("M2"), QStringLiteral("P-1"), QStringLiteral("9"), QStringLiteral("9")}});
        // Column 2 of row 1 is made active, and row 1 is the M1 row still without a lot, so every
        // choice in these tests writes into row 1, which rowLot(1) and rowStock(1) read.
        grid()->SetActiveCell(2, 1);
    }

    // A receipt (or with `out` an issue) of a lot of a material, released for use unless told.
    void lot(const QString &material, const QString &lotNo, const QString &day, int in, int out = 0,
             bool released = true)
    {
        // The first arg call fills %1 and %2, the next ones %3 (received), %4 (issued) and %5 (the
        // day), so one call writes one ledger row.
        exec(QStringLiteral("INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, lot_no, IPGO_SU, CULGO_SU, REG_DATE)"
                            " VALUES ('%1','%2',%3,%4,'%5');")
                 .arg(material, lotNo)
                 .arg(in)
                 .arg(out)
                 .arg(day));
        // Only a released lot gets an M_MATERIAL_IPHA row with flag 1; the HOLD lots below are
        // written without it and are then neither listed nor accepted by a scan.
        if (released)
            exec(QStringLiteral("INSERT INTO M_MATERIAL_IPHA VALUES ('%1','%2',1);").arg(material, lotNo));
    }

    static frm_S_lot_select &choice() { return forms::screen<frm_S_lot_select>(); }
    // Reads one column for rows 1 to MaxRows of the choice's grid, so the list keeps the order the
    // screen shows, and it is empty when nothing is listed.
    static QStringList listed(const QString &id)
    {
        QStringList out;
        for (int r = 1; r <= choice().view().ss->MaxRows(); ++r)
            out.append(choice().spr.TextWithColID(id, r));
        return out;
    }
    // Hands the choice material M1, an empty second argument, the record number and equipment M01,
    // then shows it; each test calls this after writing its lots.
    static void open()
    {
        choice().lsProductCode(QStringLiteral("M1"), QString(), QStringLiteral("20240315001001"), QStringLiteral("M01"));
        choice().show();
    }
    // The box is cleared first so that a label left from an earlier case does not run into the new
    // one; the Return key ends the label as a scanner does.
    static void scan(const QString &label)
    {
        forms::TextBox *box = choice().view().txtBarcode;
        box->clear();
        QTest::keyClicks(box, label);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // indexOf gives -1 for a lot that is not listed, so this returns 0 then and the 1-based grid
    // row otherwise.
    static int rowOfLot(const QString &lotNo) { return int(listed(QStringLiteral("LOT NO")).indexOf(lotNo)) + 1; }
    // These two read the running screen's grid, not the choice's, which is where a taken lot and
    // its stock end up.
    static QString rowLot(int row) { return production::dayreport::cell(QStringLiteral("LOT NO"), row); }
    static QString rowStock(int row) { return production::dayreport::cell(QStringLiteral("LOT재고"), row); }
};

} // namespace

// The expected order AA9-01, ABX-01, AB1-01 is not plain lot-number order, in which AB1-01 would
// come before ABX-01; USED, HOLD and the M2 lot are left out.
TEST_F(LotChoice, ListsReleasedLotsWithStockUpToTodayInLotClassOrder)
{
    lot(QStringLiteral("M1"), QStringLiteral("AB1-01"), QStringLiteral("2024-03-01"), 10);
    lot(QStringLiteral("M1"), QStringLiteral("ABX-01"), QStringLiteral("2024-03-02"), 5);
    lot(QStringLiteral("M1"), QStringLiteral("AA9-01"), QStringLiteral("2024-03-03"), 7);
    lot(QStringLiteral("M1"), QStringLiteral("AA9-01"), QStringLiteral("2024-03-20"), 100, 0, false);   // after today
    lot(QStringLiteral("M1"), QStringLiteral("USED"), QStringLiteral("2024-03-01"), 10, 10);             // balance 0
    lot(QStringLiteral("M1"), QStringLiteral("HOLD"), QStringLiteral("2024-03-01"), 10, 0, false);       // not released
    lot(QStringLiteral("M2"), QStringLiteral("P-1"), QStringLiteral("2024-03-01"), 10);                  // other material
    open();
    EXPECT_EQ(listed(QStringLiteral("LOT NO")),
              (QStringList{QStringLiteral("AA9-01"), QStringLiteral("ABX-01"), QStringLiteral("AB1-01")}));
    // AA9-01 shows 7, not 107: its receipt of 100 dated 2024-03-20 lies after the day and is not
    // summed.
    EXPECT_EQ(choice().spr.ValueWithColID(QStringLiteral("수량"), 1).toDouble(), 7.0);
}

// L-OLD, dated 2024-03-01 and holding 30, is older than L-NEW, dated 2024-03-10; choosing L-NEW
// asks first, even though L-OLD is also the lot of component row 2.
TEST_F(LotChoice, ANewerLotWhileAnOlderHasStockAsksFirstAndYesTakesIt)
{
    boxesExpected = true;
    lot(QStringLiteral("M1"), QStringLiteral("L-OLD"), QStringLiteral("2024-03-01"), 30);
    lot(QStringLiteral("M1"), QStringLiteral("L-NEW"), QStringLiteral("2024-03-10"), 400);
    open();

    // The answer is set before the save, so the question box returns No.
    boxes.answer(forms::vbNo);
    choice().view().ss->SetActiveCell(1, rowOfLot(QStringLiteral("L-NEW")));
    choice().cmdSave_Click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("LOT NO (L-OLD) 가 먼저 투입 되어야 합니다.\n무시하고 투입 하시겠습니까?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("입력오류"));
    EXPECT_EQ(boxes.last().buttons, forms::vbYesNo);
    EXPECT_TRUE(choice().Loaded()) << "No keeps the screen open";
    EXPECT_EQ(rowLot(1), QString());

    boxes.answer(forms::vbYes);
    choice().cmdSave_Click();
    EXPECT_FALSE(choice().Loaded());
    EXPECT_EQ(rowLot(1), QStringLiteral("L-NEW"));
    // After Yes, row 1 takes L-NEW together with its stock of 400.
    EXPECT_EQ(rowStock(1).toDouble(), 400.0);
    // Two boxes in all: the question is asked again on the second save and answered Yes.
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(LotChoice, TheOldestLotIsTakenWithoutAQuestion)
{
    lot(QStringLiteral("M1"), QStringLiteral("L-NEW"), QStringLiteral("2024-03-10"), 400);
    lot(QStringLiteral("M1"), QStringLiteral("L-FIRST"), QStringLiteral("2024-03-01"), 50);
    open();
    choice().view().ss->SetActiveCell(1, rowOfLot(QStringLiteral("L-FIRST")));
    choice().cmdSave_Click();
    EXPECT_FALSE(choice().Loaded());
    EXPECT_EQ(rowLot(1), QStringLiteral("L-FIRST"));
}

// Every case clears row 1, opens the choice and scans one label of the form lot/material.
// Asterisks around the label are accepted, a label without a slash is refused, another material's
// lot is refused, and so is L-OLD, the lot of row 2. USED, HOLD and an unknown lot all get the
// same refusal.
TEST_F(LotChoice, ScannedLabels)
{
    boxesExpected = true;
    lot(QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("2024-03-01"), 40);
    lot(QStringLiteral("M1"), QStringLiteral("20240315/A"), QStringLiteral("2024-03-15"), 80);
    lot(QStringLiteral("M1"), QStringLiteral("L-OLD"), QStringLiteral("2024-03-01"), 30);
    lot(QStringLiteral("M1"), QStringLiteral("USED"), QStringLiteral("2024-03-01"), 10, 10);
    lot(QStringLiteral("M1"), QStringLiteral("HOLD"), QStringLiteral("2024-03-01"), 10, 0, false);
    lot(QStringLiteral("M2"), QStringLiteral("P-2"), QStringLiteral("2024-03-01"), 10);
    struct Case
    {
        const char *label;
        const char *lot;      // the lot the row gets, or "" when the scan is refused
        const char *message;  // the box of a refusal
    } const cases[] = {
        {"*L1/M1*", "L1", nullptr},
        {"20240315/A/M1", "20240315/A", nullptr},
        {"P-2/M2", "", "해당제품의 LOT가 아닙니다.."},
        {"L1M1", "", "LOT 바코드가 아닙니다. 다시 스캔해주세요."},
        {"L-OLD/M1", "", "LOT NO (L-OLD) 는 이미 다른 행에 투입되어 있습니다."},
        {"USED/M1", "", "사용할 수 없는 LOT입니다. (재고 없음 또는 미승인)"},
        {"HOLD/M1", "", "사용할 수 없는 LOT입니다. (재고 없음 또는 미승인)"},
        {"NONE/M1", "", "사용할 수 없는 LOT입니다. (재고 없음 또는 미승인)"},
    };
    for (const Case &c : cases) {
        const QString label = QString::fromUtf8(c.label);
        // Row 1 is reset to no lot and stock "0" for every case, so a refusal shows as the stock
        // staying "0".
        production::dayreport::setCell(QStringLiteral("LOT NO"), 1, QString());
        production::dayreport::setCell(QStringLiteral("LOT재고"), 1, QStringLiteral("0"));
        boxes.clear();
        open();
        scan(label);
        EXPECT_EQ(rowLot(1), QString::fromUtf8(c.lot)) << c.label;
        if (c.message) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)}) << c.label;
            ASSERT_TRUE(choice().Loaded()) << c.label;
            EXPECT_EQ(choice().view().txtBarcode->Text(), QString()) << c.label;
            EXPECT_EQ(rowStock(1), QStringLiteral("0")) << c.label;
            // The choice is still loaded after a refusal; Command14_Click is called on it before
            // the next case opens it again.
            choice().Command14_Click();
        } else {
            EXPECT_EQ(boxes.count(), 0) << c.label;
            EXPECT_FALSE(choice().Loaded()) << c.label;
            EXPECT_NE(rowStock(1), QStringLiteral("0")) << c.label << ": the row takes the lot's stock";
        }
    }
}

// The injected fault makes a database command fail after the choice is open, so the read behind
// the scan fails: one box from the logger, no lot in row 1, and the screen stays open.
TEST_F(LotChoice, AScanWhoseStockCannotBeReadIsRefused)
{
    boxesExpected = true;
    lot(QStringLiteral("M1"), QStringLiteral("L1"), QStringLiteral("2024-03-01"), 40);
    open();
    db::FaultInjection::failCommand(1);
    scan(QStringLiteral("L1/M1"));
    EXPECT_EQ(boxes.count(), 1) << "the logger's message";
    EXPECT_EQ(rowLot(1), QString());
    EXPECT_TRUE(choice().Loaded());
}
