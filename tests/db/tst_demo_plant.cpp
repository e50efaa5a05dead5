// The demo plant: it loads on the schema with this PC's address, its equipment is found by
// that address, and it holds what the screens need to show data on the day it was created.

#include "../support/plant_file.h"
#include "../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QDate>

#include <memory>

using testing_support::dbFile;
using testing_support::PlantFile;
using testing_support::TempPlant;

namespace {

// The address the demo plant is created with; every "this PC" filter below compares an equipment
// address column with it, so equipment holding any other address counts as belonging to another
// PC.
const QString kAddress = QStringLiteral("10.20.30.40");

// Fixture that shares one demo plant across all tests of the suite; the tests here only run
// queries on it, so every test sees the same data as loaded.
class DemoPlant : public ::testing::Test
{
protected:
    // Runs once before the first test: the demo plant is built for kAddress first, and the file is
    // opened on its folder only after createDemo has loaded it.
    static void SetUpTestSuite()
    {
        plant = std::make_unique<TempPlant>();
        plant->createDemo(QStringLiteral("MES_NORVA"), kAddress);
        file = std::make_unique<PlantFile>(plant->folder(), QStringLiteral("MES_NORVA"));
    }
    // Releases the file before the plant, the reverse of creation order, so the file opened on the
    // plant's folder is gone before the plant itself is destroyed.
    static void TearDownTestSuite()
    {
        file.reset();
        plant.reset();
    }

    // The date `back` days before today in yyyy-MM-dd, the form the date columns are compared in;
    // day(0) is today, day(1) yesterday. The clock is read on every call.
    static QString day(int back) { return QDate::currentDate().addDays(-back).toString(QStringLiteral("yyyy-MM-dd")); }
    // The single number a query returns, read through the shared file.
    static long long count(const QString &sql) { return file->number(sql); }

    // Static because SetUpTestSuite and TearDownTestSuite are static; both pointers are defined
    // just after the class.
    static std::unique_ptr<TempPlant> plant;
    static std::unique_ptr<PlantFile> file;
};

std::unique_ptr<TempPlant> DemoPlant::plant;
std::unique_ptr<PlantFile> DemoPlant::file;

// The load must fail when the setup table is missing, when it exists with no row, and when its row
// holds an empty address; after each failure the equipment table must be empty, so no rows survive
// a refused load.
TEST_F(DemoPlant, RefusesToLoadWithoutTheTerminalAddress)
{
    for (const QString &setup : {QString(), QStringLiteral("CREATE TABLE norva_setup (terminal_ip TEXT);"),
                                 QStringLiteral("CREATE TABLE norva_setup (terminal_ip TEXT); INSERT INTO norva_setup VALUES ('');")}) {
        // A separate plant per case, so a failed load cannot touch the shared plant or the next
        // case.
        TempPlant other;
        other.create(QStringLiteral("MES_NORVA"), true);
        // The setup script is put in front of demo.sql, so the demo script runs after norva_setup
        // has been created (or not) in the same execution.
        EXPECT_THROW(other.exec(QStringLiteral("MES_NORVA"), setup + dbFile(QStringLiteral("demo.sql"))), std::runtime_error);
        PlantFile f(other.folder(), QStringLiteral("MES_NORVA"));
        EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT")), 0) << "nothing half-loaded";
    }
}

// Six equipment in all, four with this PC's ipaddress, two with this PC's img_ip and Monitor '2',
// and six REAL_TIME rows that join an existing equipment.
TEST_F(DemoPlant, FourOfSixEquipmentBelongToThisPcWithTheirProcesses)
{
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT WHERE ipaddress = '%1'").arg(kAddress)), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT WHERE img_ip = '%1' AND Monitor = '2'").arg(kAddress)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM REAL_TIME r JOIN B_EQUIPMENT e ON e.equipment_code = r.equipment_code")), 6);
    // The process bank of the work-order list: the processes offered on this PC's equipment.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM (SELECT B_ET.process_code, B_PRO.process_name"
                  " FROM (SELECT DISTINCT equipment_code, process_code FROM B_EQUIPMENT_TIME) B_ET"
                  " JOIN B_EQUIPMENT B_E ON B_E.equipment_code = B_ET.equipment_code"
                  " JOIN B_PROCESS B_PRO ON B_PRO.process_code = B_ET.process_code"
                  " WHERE B_E.ipaddress = '%1' GROUP BY B_ET.process_code, B_PRO.process_name)").arg(kAddress)),
              3);
}

// For today and for yesterday, the distinct end_yn values of this PC's orders with a non-zero
// quantity, sorted and joined, must read "123"; the joins to product and car drop orders whose
// product or car is missing, as the list would.
TEST_F(DemoPlant, WorkOrdersOfTodayAndYesterdayInEveryStateOnThisPc)
{
    for (int back : {0, 1}) {
        // Labels any failure inside the loop with the date being checked.
        SCOPED_TRACE(day(back).toStdString());
        EXPECT_EQ(file->value(QStringLiteral(
                      "SELECT group_concat(end_yn, '') FROM (SELECT DISTINCT j.end_yn FROM B_JAKUPJISI_MASTER j"
                      " JOIN B_EQUIPMENT e ON e.equipment_code = j.equipment_code"
                      " JOIN B_PRODUCT_MASTER p ON p.product_code = j.product_code JOIN B_CAR c ON c.car_code = p.car_code"
                      " WHERE e.ipaddress = '%1' AND j.jisi_date = '%2' AND j.order_qty <> '0' ORDER BY j.end_yn)")
                                      .arg(kAddress, day(back))),
                  QStringLiteral("123"));
    }
    // Every order is dated today or yesterday.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE jisi_date NOT IN ('%1', '%2')").arg(day(0), day(1))), 0);
    // Keys: seq = prod_no + "001", both begin with the order date.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE seq <> prod_no || '001'"
                                   " OR substr(prod_no, 1, 8) <> replace(jisi_date, '-', '') OR length(prod_no) <> 11")), 0);
    // Running and finished orders have one record each, orders not started none.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM B_JAKUPJISI_MASTER j WHERE (SELECT count(*) FROM P_SANGSAN_MASTER p"
                  " WHERE p.Seq = j.seq AND p.Prod_no = j.prod_no) <> CASE WHEN j.end_yn = '1' THEN 0 ELSE 1 END")), 0);
    // An equipment runs one order at a time.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT equipment_code FROM B_JAKUPJISI_MASTER"
                                   " WHERE end_yn = '2' GROUP BY equipment_code HAVING count(*) > 1)")), 0);
}

// Production records: key rules shared with their orders, finished records matching their orders,
// and defect rows adding up.
TEST_F(DemoPlant, ProductionRecordsAgreeWithTheirOrdersDefectsAndLots)
{
    // OP_SEQ numbers from the order date; the key is OP_SEQ + "001".
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM P_SANGSAN_MASTER WHERE Op_Seq_sub <> Op_Seq || '001'"
                                   " OR substr(Op_Seq, 1, 8) <> replace(JISI_DATE, '-', '') OR jakup_Date <> JISI_DATE")), 0);
    // A finished record carries its produced lot (order date, shift letter) and the order its counts.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM P_SANGSAN_MASTER p JOIN B_JAKUPJISI_MASTER j ON j.seq = p.Seq WHERE j.end_yn = '3' AND ("
                  " p.lot_no IS NOT substr(j.seq, 1, 8) || '/' || CASE WHEN ifnull(j.Juya_Gubun, '1') = '1' THEN 'A' ELSE 'B' END"
                  " OR j.Qty <> p.Qty OR j.Bad_Qty <> p.Bad_Qty OR p.Edate = '' OR p.Etime = '')")), 0);
    // Running records have no lot yet and an empty end date and time.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM P_SANGSAN_MASTER p JOIN B_JAKUPJISI_MASTER j ON j.seq = p.Seq"
                                   " WHERE j.end_yn = '2' AND (p.lot_no IS NOT NULL OR p.Edate <> '' OR p.Etime <> '')")), 0);
    // The defective quantity of a record is the sum of its defect rows.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM P_SANGSAN_MASTER p WHERE p.Bad_Qty <>"
                                   " (SELECT ifnull(sum(b.Bad_Qty), 0) FROM P_BADQTY b WHERE b.Op_seq_sub = p.Op_Seq_sub)")), 0);
    // Each defect row's Op_seq is the first eleven characters of its Op_seq_sub, and its defect
    // code is registered for that same process in B_PROCESSBAD1.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM P_BADQTY b WHERE b.Op_seq <> substr(b.Op_seq_sub, 1, 11)"
                                   " OR NOT EXISTS (SELECT 1 FROM B_PROCESSBAD1 c WHERE c.processbad_code = b.ProcessBad_code"
                                   " AND c.process_code = b.Process_Code)")), 0);
    // Today's history screens have rows: defects and downtime of this PC's equipment.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM P_BADQTY b JOIN P_SANGSAN_MASTER p ON p.Op_Seq_sub = b.Op_seq_sub"
                                   " JOIN B_EQUIPMENT e ON e.equipment_code = p.Equipment_Code"
                                   " WHERE p.jakup_Date = '%1' AND e.ipaddress = '%2'").arg(day(0), kAddress)), 0);
    // Downtime rows dated today on this PC's equipment.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM P_BIGADONG b JOIN B_EQUIPMENT e ON e.equipment_code = b.EquipMent_Code"
                                   " WHERE b.Biga_date = '%1' AND e.ipaddress = '%2'").arg(day(0), kAddress)), 0);
}

// Both ledgers are checked alike, then lot balances of the stock ledger alone.
TEST_F(DemoPlant, LedgerBalancesFollowTheMovements)
{
    // SCOPED_TRACE names the ledger in any failure.
    for (const QString &ledger : {QStringLiteral("S_PRODUCT_STORE"), QStringLiteral("P_PRODUCT_STORE")}) {
        SCOPED_TRACE(ledger.toStdString());
        EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM %1").arg(ledger)), 0);
        // Each row's JEGO_SU is the running in-minus-out of its product over rows with an earlier
        // REG_DATE, or the same REG_DATE and an idx up to its own; e.g. in 10 then out 3 gives 10
        // then 7. IS NOT fails a null balance too.
        EXPECT_EQ(count(QStringLiteral(
                      "SELECT count(*) FROM %1 r WHERE r.JEGO_SU IS NOT (SELECT sum(ifnull(s.IPGO_SU, 0) - ifnull(s.CULGO_SU, 0))"
                      " FROM %1 s WHERE s.PRODUCT_CODE = r.PRODUCT_CODE AND (s.REG_DATE < r.REG_DATE"
                      " OR (s.REG_DATE = r.REG_DATE AND s.idx <= r.idx)))").arg(ledger)), 0);
        // Every ledger row names a known product and no row is dated after today.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 s LEFT JOIN B_PRODUCT_MASTER p ON p.product_code = s.PRODUCT_CODE"
                                       " WHERE p.product_code IS NULL OR s.REG_DATE > '%2'").arg(ledger, day(0))), 0);
    }
    // No lot is drawn below zero.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM S_PRODUCT_STORE GROUP BY PRODUCT_CODE, lot_no"
                                   " HAVING sum(ifnull(IPGO_SU, 0)) - sum(ifnull(CULGO_SU, 0)) < 0)")), 0);
}

// Components of running orders each have a lot in stock, and the resin's first lot is an
// advance-stock lot.
TEST_F(DemoPlant, ComponentsOfRunningWorkHaveLotsWithAdvanceStockFirst)
{
    // The first lot of a component in the order the lot assignment takes them.
    const auto firstLot = [](const QString &component) {
        // Lots with positive stock up to today, those whose name carries the advance-stock marker
        // (gubun '1') ahead of the rest, then by lot_no; a null lot is grouped as 0. Returns at
        // most one row of lot and stock.
        return file->rows(QStringLiteral(
            "SELECT lot_no, stock FROM (SELECT ifnull(lot_no, 0) AS lot_no,"
            " ifnull(sum(ipgo_su), 0) - ifnull(sum(culgo_su), 0) AS stock,"
            " CASE WHEN lot_no LIKE '%선진행재고%' THEN '1' ELSE '2' END AS gubun"
            " FROM S_PRODUCT_STORE WHERE product_code = '%1' AND reg_date <= '%2' GROUP BY lot_no"
            " HAVING ifnull(sum(ipgo_su), 0) - ifnull(sum(culgo_su), 0) > 0) ORDER BY gubun, lot_no LIMIT 1")
                              .arg(component, day(0)));
    };
    // Components are the children of the BOM node of each running order's product, one level below
    // it.
    const auto components = file->rows(QStringLiteral(
        "SELECT DISTINCT c.product_code FROM B_JAKUPJISI_MASTER j"
        " JOIN B_BOM n ON n.product_code = j.product_code JOIN B_BOM c ON c.high_bom_code = n.bom_code"
        " WHERE j.end_yn = '2'"));
    // ASSERT rather than EXPECT, so the loop below cannot pass vacuously on too few components.
    ASSERT_GE(components.size(), 3u);
    for (const QStringList &c : components) {
        SCOPED_TRACE(c.at(0).toStdString());
        const auto lot = firstLot(c.at(0));
        // An empty result means the component has no lot with stock by today.
        ASSERT_EQ(lot.size(), 1u);
        EXPECT_GT(lot.front().at(1).toDouble(), 0.0);
    }
    // The resin has lots of both kinds, so this checks the ordering, not only the stock.
    const auto resin = firstLot(QStringLiteral("RM-PP01"));
    ASSERT_EQ(resin.size(), 1u);
    EXPECT_TRUE(resin.front().at(0).contains(QStringLiteral("선진행재고"))) << resin.front().at(0).toStdString();
    // The lot choice screen lists released material lots with stock.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM M_MATERIAL_IPHA m WHERE m.use_yn = 1 AND (SELECT sum(ifnull(ipgo_su, 0))"
                                   " - sum(ifnull(culgo_su, 0)) FROM S_PRODUCT_STORE s WHERE s.product_code = m.product_code"
                                   " AND s.lot_no = m.lot_no) > 0")), 4);
}

// Products with a bill of materials and finished products whose components have their own.
TEST_F(DemoPlant, EightProductsWithBillsOfMaterialOnTwoLevels)
{
    // Query template whose %1 is the product column of the outer query it is put into.
    const QString components = QStringLiteral(
        "SELECT sub.product_code FROM B_BOM node JOIN B_BOM sub ON sub.high_bom_code = node.bom_code WHERE node.product_code = %1");
    // Eight products have at least one direct component.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PRODUCT_MASTER p WHERE EXISTS (%1)").arg(components.arg(QStringLiteral("p.product_code")))), 8);
    // Four products of type '완제품' have a component that has components of its own, so their bill
    // has two levels.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PRODUCT_MASTER p WHERE p.type = '완제품'"
                                   " AND EXISTS (SELECT 1 FROM B_BOM n JOIN B_BOM c ON c.high_bom_code = n.bom_code"
                                   " WHERE n.product_code = p.product_code AND EXISTS (%1))").arg(components.arg(QStringLiteral("c.product_code")))),
              4);
    // Every product and component joins its car model, so no list drops it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PRODUCT_MASTER p LEFT JOIN B_CAR c ON c.car_code = p.car_code"
                                   " LEFT JOIN B_PRODUCT_TYPE t ON t.product_type_code = p.product_type_code"
                                   " WHERE c.car_code IS NULL OR t.product_type_code IS NULL")), 0);
}

// Each mould with a repair record is compared with its type's check interval.
TEST_F(DemoPlant, MouldsAreNearOrPastTheirCheckInterval)
{
    // Shots since the latest repair against the check interval of the mould's type.
    const auto moulds = file->rows(QStringLiteral(
        "SELECT m.mold_no, t.Test_Su, (SELECT ifnull(sum(c.Qty), 0) FROM B_METALLIC_COUNT c WHERE c.mold_no = m.mold_no"
        " AND c.Product_Code = m.product_code AND c.jakup_Date > r.repair_date)"
        " FROM B_METALLIC m JOIN B_METALLIC_TYPE t ON t.Metallic_Type_Code = m.Metallic_Type_Code"
        " JOIN (SELECT mold_no, product_code, max(repair_date) AS repair_date FROM B_METALLIC_REPAIR GROUP BY mold_no, product_code) r"
        " ON r.mold_no = m.mold_no AND r.product_code = m.product_code"));
    // ratio is shots since repair over Test_Su: 950 of 1000 gives 0.95, near; 1100 of 1000 gives
    // 1.1, past.
    int near = 0, past = 0;
    for (const QStringList &m : moulds) {
        const double ratio = m.at(2).toDouble() / m.at(1).toDouble();
        near += ratio >= 0.9 && ratio <= 1.0;
        past += ratio > 1.0;
    }
    // Exactly four repaired moulds, with at least one near and one past the interval.
    EXPECT_EQ(moulds.size(), 4u);
    EXPECT_GE(near, 1);
    EXPECT_GE(past, 1);
}

// Master data the login, defect, downtime and inspection screens read.
TEST_F(DemoPlant, MasterDataForLoginDefectsDowntimeAndInspection)
{
    // Members log in with an upper-case code and a password of digits.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM B_EMPLOYEE WHERE employee_no = upper(employee_no)"
                                   " AND pwd GLOB '[0-9]*' AND employee_name <> ''")), 5);
    // Every process has at least three defect codes that also exist in B_PROCESSBAD.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PROCESS p WHERE (SELECT count(*) FROM B_PROCESSBAD1 b"
                                   " JOIN B_PROCESSBAD d ON d.ProcessBad_code = b.processbad_code WHERE b.process_code = p.process_code) < 3")), 0);
    // At least five downtime codes.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM B_BIGADONG")), 5);
    // Standards in force with numeric items (both limits numbers) and OK/NG items (no limit).
    EXPECT_GE(count(QStringLiteral(
                  "SELECT count(*) FROM Q_CHOJUNGJONGTEST_STD s WHERE s.reg_yn = '1'"
                  " AND EXISTS (SELECT 1 FROM Q_CHOJUNGJONGTEST_STD_SUB i JOIN B_TESTLIST t ON t.testlist_code = i.testlist_code"
                  "   JOIN B_TESTLIST_TYPE y ON y.testlist_type_code = t.testlist_type_code"
                  "   WHERE i.process_test_num = s.process_test_num AND i.spec_min GLOB '[0-9]*' AND i.spec_max GLOB '[0-9]*')"
                  " AND EXISTS (SELECT 1 FROM Q_CHOJUNGJONGTEST_STD_SUB i WHERE i.process_test_num = s.process_test_num"
                  "   AND i.spec_min = '' AND i.spec_max = '')")), 3);
    // A running order of this PC has its first-article inspection saved.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Q_CHOJUNGJONGTEST_RESULT r JOIN B_JAKUPJISI_MASTER j ON j.seq = r.seq"
                                   " JOIN B_EQUIPMENT e ON e.equipment_code = j.equipment_code"
                                   " WHERE j.end_yn = '2' AND e.ipaddress = '%1'"
                                   " AND substr(r.process_num, 1, 8) = replace(r.process_test_date, '-', '')").arg(kAddress)), 1);
}

// Open sales orders, some late and some not yet due, a closed one, and today's plan.
TEST_F(DemoPlant, OpenAndLateSalesOrdersAndTodaysPlan)
{
    // Open orders (fin 0) are counted only when their customer and product exist.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM P_PRODUCT_SUJU s JOIN B_CUSTOMER c ON c.customer_code = s.customer_code"
                                   " JOIN B_PRODUCT_MASTER p ON p.product_code = s.product_code WHERE s.fin = 0")), 4);
    // Late means a demand date before today; the next check counts today and later.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM P_PRODUCT_SUJU WHERE fin = 0 AND Demand_date < '%1'").arg(day(0))), 2);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM P_PRODUCT_SUJU WHERE fin = 0 AND Demand_date >= '%1'").arg(day(0))), 2);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM P_PRODUCT_SUJU WHERE fin <> 0")), 1);
    const QDate today = QDate::currentDate();
    // The day column is built from today's day number without padding, e.g. day_7 on the seventh;
    // eight plan rows of this month must plan today.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM S_PRODUCTIONPLAN_TOTAL WHERE productionplan_month = '%1' AND day_%2 > 0")
                        .arg(today.toString(QStringLiteral("yyyy-MM"))).arg(today.day())),
              8);
}

} // namespace
