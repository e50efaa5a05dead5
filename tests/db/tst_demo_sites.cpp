// The demo plants of the two other sites: each loads on the schema with this PC's address and
// its own name, holds only its own rows, and gives the work-order list and the running-work
// road something to work on today.

#include "../support/plant_file.h"
#include "../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QDate>

#include <memory>

using testing_support::dbFile;
using testing_support::PlantFile;
using testing_support::TempPlant;

namespace {

// A different address from the first demo plant's; both address columns of this PC's equipment
// must hold it.
const QString kAddress = QStringLiteral("10.20.30.41");

// Script that creates the setup table with one row of address and site; the refusal test shows the
// load fails on an empty address or a site other than the database's.
QString setup(const QString &address, const QString &site)
{
    return QStringLiteral("CREATE TABLE norva_setup (terminal_ip TEXT, site TEXT);"
                          "INSERT INTO norva_setup VALUES ('%1', '%2');").arg(address, site);
}

// Today in yyyy-MM-dd, the form of the date columns.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Parameterized by the site's database name; SetUp runs before every test, so each test gets its
// own freshly loaded plant.
class SitePlant : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        site = QString::fromLatin1(GetParam());
        plant.create(site, true);
        // The setup table is created first, then dropped after the load, so it is not left in the
        // plant.
        plant.exec(site, setup(kAddress, site) + dbFile(QStringLiteral("demo-site.sql")) + QStringLiteral("DROP TABLE norva_setup;"));
        file = std::make_unique<PlantFile>(plant.folder(), site);
    }
    long long count(const QString &sql) { return file->number(sql); }

    // plant is declared before file, so file is destroyed first when the fixture ends.
    QString site;
    TempPlant plant;
    std::unique_ptr<PlantFile> file;
};

TEST_P(SitePlant, TwoProcessesAndTwoOfThreeEquipmentOnThisPc)
{
    // Two processes only, so no rows of another site were loaded.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PROCESS")), 2) << "only this site's rows";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT")), 3);
    // Two of the three equipment carry this PC's address in both ipaddress and ip_address.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT WHERE ipaddress = '%1' AND ip_address = '%1'").arg(kAddress)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM REAL_TIME")), 3);
    // The process bank of the work-order list.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(DISTINCT t.process_code) FROM B_EQUIPMENT_TIME t JOIN B_EQUIPMENT e ON e.equipment_code = t.equipment_code"
                  " JOIN B_PROCESS p ON p.process_code = t.process_code WHERE e.ipaddress = '%1'").arg(kAddress)),
              2);
}

TEST_P(SitePlant, TodaysOrdersOfThisPcWaitingAndRunning)
{
    // The rows the work-order list shows: orders of today on this PC's equipment, with their
    // product, car model and process.
    EXPECT_EQ(file->value(QStringLiteral(
                  "SELECT group_concat(end_yn, '') FROM (SELECT DISTINCT j.end_yn FROM B_JAKUPJISI_MASTER j"
                  " JOIN B_EQUIPMENT e ON e.equipment_code = j.equipment_code JOIN B_PRODUCT_MASTER p ON p.product_code = j.product_code"
                  " JOIN B_CAR c ON c.car_code = p.car_code JOIN B_PROCESS r ON r.process_code = j.process_code"
                  " WHERE e.ipaddress = '%1' AND j.jisi_date = '%2' AND j.order_qty <> '0' ORDER BY j.end_yn)").arg(kAddress, today())),
              QStringLiteral("12"));
    // Same key rule as the first plant, without the length check.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE seq <> prod_no || '001'"
                                   " OR substr(prod_no, 1, 8) <> replace(jisi_date, '-', '')")), 0);
    // A running order has its one record, a waiting order none; one running order per equipment.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER j WHERE (SELECT count(*) FROM P_SANGSAN_MASTER p"
                                   " WHERE p.Seq = j.seq AND p.Prod_no = j.prod_no AND p.Qty = 0 AND p.Edate = '' AND p.lot_no IS NULL)"
                                   " <> CASE WHEN j.end_yn = '2' THEN 1 ELSE 0 END")), 0);
    // No equipment runs two orders at once.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM B_JAKUPJISI_MASTER WHERE end_yn = '2'"
                                   " GROUP BY equipment_code HAVING count(*) > 1)")), 0);
    // Each record's Op_Seq_sub is Op_Seq plus 001, and its Bad_Qty is the sum of its defect rows,
    // 0 with none.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM P_SANGSAN_MASTER p WHERE p.Op_Seq_sub <> p.Op_Seq || '001' OR p.Bad_Qty <>"
                                   " (SELECT ifnull(sum(b.Bad_Qty), 0) FROM P_BADQTY b WHERE b.Op_seq_sub = p.Op_Seq_sub)")), 0);
    // At least one defect row uses a code registered for its process.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM P_BADQTY b JOIN B_PROCESSBAD1 c ON c.processbad_code = b.ProcessBad_code"
                                   " AND c.process_code = b.Process_Code")), 1);
    // Every worker named on an order is a member of this site.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER j LEFT JOIN B_EMPLOYEE e ON e.employee_no = j.employee_No"
                                   " WHERE e.employee_no IS NULL")), 0);
}

// Components of all orders, not only running ones, must have stock.
TEST_P(SitePlant, EveryOrdersComponentsHaveAReleasedLotInStock)
{
    // Components for which no released lot (use_yn 1) has positive stock from rows dated up to
    // today.
    const auto missing = file->rows(QStringLiteral(
        "SELECT DISTINCT c.product_code FROM B_JAKUPJISI_MASTER j JOIN B_BOM n ON n.product_code = j.product_code"
        " JOIN B_BOM c ON c.high_bom_code = n.bom_code"
        " WHERE NOT EXISTS (SELECT 1 FROM S_PRODUCT_STORE s JOIN M_MATERIAL_IPHA m ON m.product_code = s.PRODUCT_CODE"
        " AND m.lot_no = s.lot_no AND m.use_yn = 1 WHERE s.PRODUCT_CODE = c.product_code AND s.REG_DATE <= '%1'"
        " GROUP BY s.lot_no HAVING sum(ifnull(s.IPGO_SU, 0)) - sum(ifnull(s.CULGO_SU, 0)) > 0)").arg(today()));
    // The message is built only when the expectation fails, so front() is reached only on a
    // non-empty list.
    EXPECT_TRUE(missing.empty()) << missing.front().at(0).toStdString();
    // Every order's product has at least one component.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER j WHERE NOT EXISTS"
                                   " (SELECT 1 FROM B_BOM n JOIN B_BOM c ON c.high_bom_code = n.bom_code WHERE n.product_code = j.product_code)")),
              0);
    // Here the running balance follows idx alone, whatever the dates.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM S_PRODUCT_STORE r WHERE r.JEGO_SU IS NOT (SELECT sum(ifnull(s.IPGO_SU, 0))"
                                   " - sum(ifnull(s.CULGO_SU, 0)) FROM S_PRODUCT_STORE s WHERE s.PRODUCT_CODE = r.PRODUCT_CODE AND s.idx <= r.idx)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PRODUCT_MASTER p LEFT JOIN B_CAR c ON c.car_code = p.car_code"
                                   " LEFT JOIN B_PRODUCT_TYPE t ON t.product_type_code = p.product_type_code"
                                   " WHERE c.car_code IS NULL OR t.product_type_code IS NULL")), 0);
    // Defect codes for every process, downtime codes, and today's plan for every made part.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_PROCESS p WHERE (SELECT count(*) FROM B_PROCESSBAD1 b"
                                   " JOIN B_PROCESSBAD d ON d.ProcessBad_code = b.processbad_code WHERE b.process_code = p.process_code) < 3")), 0);
    // At least five downtime codes.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM B_BIGADONG")), 5);
    const QDate d = QDate::currentDate();
    // Every product in B_EQUIPMENT_TIME needs a plan row of this month with today's day column
    // above zero; the LEFT join leaves NULL where none exists.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT_TIME t LEFT JOIN S_PRODUCTIONPLAN_TOTAL s ON s.product_code = t.product_code"
                                   " AND s.productionplan_month = '%1' AND s.day_%2 > 0 WHERE s.product_code IS NULL")
                        .arg(d.toString(QStringLiteral("yyyy-MM"))).arg(d.day())),
              0);
}

// Runs every SitePlant test once for each of the two sites.
INSTANTIATE_TEST_SUITE_P(Sites, SitePlant, ::testing::Values("MES_QOR", "MES_TAMSE"));

// Three setups the load must refuse: no table, an empty address, and a site naming another
// database; each leaves B_PROCESS empty.
TEST(SitePlantSetup, RefusesWithoutAddressOrKnownSiteAndLeavesNothing)
{
    const struct
    {
        const char *what;
        QString setup;
    } cases[] = {
        {"no setup table", QString()},
        {"empty address", setup(QString(), QStringLiteral("MES_QOR"))},
        {"another database", setup(kAddress, QStringLiteral("MES_NORVA"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh plant per case, so one failed load cannot affect the next.
        TempPlant plant;
        plant.create(QStringLiteral("MES_QOR"), true);
        // "another database" gives MES_NORVA as the site while loading into MES_QOR.
        EXPECT_THROW(plant.exec(QStringLiteral("MES_QOR"), c.setup + dbFile(QStringLiteral("demo-site.sql"))), std::runtime_error);
        PlantFile f(plant.folder(), QStringLiteral("MES_QOR"));
        EXPECT_EQ(f.number(QStringLiteral("SELECT count(*) FROM B_PROCESS")), 0) << "nothing half-loaded";
    }
}

} // namespace
