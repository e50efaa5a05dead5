// Touch-to-painted-grid time and statements per touch of the work-order list, on the demo plant
// and on the demo plant with a production history of N records (N / 10 orders of this PC's
// equipment, ten records each, a hundred orders a day; the hundred of today and the hundred of
// yesterday are listed whatever N is, so the figures show the cost of the history alone).
//
//   bench_worklist [--history N] [--png FILE]
//     N: production records of the history; without it the figures for 10^4, 10^5 and 10^6
//     FILE: a picture of the list on the demo plant

#include "temp_plant.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "testkit.h"
#include "production/frm_S_jakupjisi_list.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Figure
{
    double medianMs = 0;
    double worstMs = 0;
    int statements = 0;
    int rows = 0;
};

Figure measure(const std::function<void()> &touch, int runs)
{
    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    std::vector<double> ms;
    Figure f;
    for (int i = 0; i < runs; ++i) {
        db::FaultInjection::clear();
        QElapsedTimer t;
        t.start();
        touch();
        list.window()->repaint();   // the grid painted, as the operator sees it
        ms.push_back(t.nsecsElapsed() / 1e6);
        f.statements = db::FaultInjection::commandsSeen();
    }
    std::sort(ms.begin(), ms.end());
    f.medianMs = ms[ms.size() / 2];
    f.worstMs = ms.back();
    f.rows = list.view().ss->MaxRows();
    return f;
}

void report(const char *plant)
{
    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    JakupjisiListView &v = list.view();
    const int runs = 30;
    struct Touch { const char *name; std::function<void()> act; };
    const Touch touches[] = {
        {"refresh (btnFind)", [&] { list.btnFind_Click(); }},
        {"process button", [&] { list.btnEquipment_Click(0); }},
        {"equipment button", [&] { list.btnEquipment2_Click(0); }},
        {"row touch", [&] { v.ss->SetActiveCell(1, 1); list.ss_Click(1, 1); }},
    };
    for (const Touch &t : touches) {
        const Figure f = measure(t.act, runs);
        std::printf("%-22s %-18s median %7.2f ms  worst %7.2f ms  statements %d  rows %d\n", plant, t.name, f.medianMs,
                    f.worstMs, f.statements, f.rows);
    }
}

} // namespace

// Grows the history to `records` production records: the orders numbered from the current count
// on, each dated (its number / 100) days before today, with ten records each.
void growHistory(testing_support::TempPlant &plant, const QString &name, qint64 &orders, qint64 records)
{
    const qint64 target = records / 10;
    if (target <= orders)
        return;
    plant.exec(name, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS bench_stage (lo INTEGER); DELETE FROM bench_stage;"
        "INSERT INTO bench_stage SELECT coalesce(max(rowid), 0) FROM B_JAKUPJISI_MASTER;"
        "WITH RECURSIVE k(n) AS (SELECT %1 UNION ALL SELECT n + 1 FROM k WHERE n < %2),"
        " o AS (SELECT n, date('now','localtime', (-(n / 100)) || ' day') AS d,"
        "              strftime('%Y%m%d','now','localtime', (-(n / 100)) || ' day') || printf('%03d', 500 + n % 100) AS no,"
        "              et.equipment_code AS eq, et.process_code AS pr, et.product_code AS pc"
        "       FROM k JOIN (SELECT row_number() OVER () - 1 AS i, t.* FROM B_EQUIPMENT_TIME t"
        "                    JOIN B_EQUIPMENT e ON e.equipment_code = t.equipment_code"
        "                    WHERE e.ipaddress = (SELECT ipaddress FROM B_EQUIPMENT WHERE equipment_code = 'M01')) et"
        "            ON et.i = k.n % 8)"
        " INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, cproduct_code,"
        "   product_code, order_qty, Qty, Bad_Qty, end_yn, employee_Su, employee_No, Juya_Gubun)"
        " SELECT no, no || '001', pr, d, eq, pc, pc, 100, 98, 2, '3', 2, 'NV003', '1' FROM o;"
        "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 10)"
        " INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code, Product_Code,"
        "   Qty, Bad_Qty, JISI_DATE, jakup_Date, employee_Su, employee_No)"
        " SELECT j.prod_no, j.seq, j.prod_no, j.seq || printf('%03d', r.i), j.process_code, j.equipment_code, j.product_code,"
        "   9, 1, j.jisi_date, j.jisi_date, 1 + r.i % 3, 'NV003'"
        " FROM B_JAKUPJISI_MASTER j JOIN r WHERE j.rowid > (SELECT lo FROM bench_stage);")
                         .arg(orders)
                         .arg(target - 1));
    orders = target;
}

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QString png;
    std::vector<qint64> sizes;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);
        else if (arg == QStringLiteral("--history"))
            sizes.push_back(QString::fromLocal8Bit(argv[i + 1]).toLongLong());
    }
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    std::sort(sizes.begin(), sizes.end());

    testing_support::TempPlant plant;
    const QString name = QStringLiteral("MES_NORVA");
    plant.createDemo(name, ModIP::gfGetIPAddress());
    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    gGlbl_DBName = name;
    if (!ModDB::gfDBConnect()) {
        std::fprintf(stderr, "cannot connect to the benchmark plant\n");
        return 1;
    }
    forms::testkit::useDesignDisplay();

    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    list.show();
    list.btnFind_Click();
    if (!png.isEmpty()) {
        list.window()->grab().save(png);
        std::printf("picture: %s\n", qPrintable(png));
    }
    report("demo plant");

    qint64 orders = 0;
    for (const qint64 records : sizes) {
        QElapsedTimer t;
        t.start();
        growHistory(plant, name, orders, records);
        std::printf("(history of %lld records and %lld orders made in %.1f s)\n", (long long)records, (long long)orders,
                    t.elapsed() / 1000.0);
        list.btnFind_Click();
        const QByteArray title = QStringLiteral("%1 records").arg(records).toUtf8();
        report(title.constData());
    }
    return 0;
}
