// Touch-to-painted-grid time and statements per touch of the work-order list, on the demo plant
// and on the demo plant with 10,000 further orders (and one production record each).
//
//   bench_worklist [--png FILE]   FILE: a picture of the list on the demo plant

#include "temp_plant.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/forms/testkit.h"
#include "production/frm_S_jakupjisi_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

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

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QString png;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);

    testing_support::TempPlant plant;
    const QString name = QStringLiteral("MES_NORVA");
    plant.create(name, true);
    const QString ip = ModIP::gfGetIPAddress();
    plant.exec(name, QStringLiteral("CREATE TABLE norva_setup (terminal_ip TEXT); INSERT INTO norva_setup VALUES ('%1');").arg(ip)
                         + readFile(QDir(testing_support::sourceDir()).filePath(QStringLiteral("db/demo.sql")))
                         + QStringLiteral("DROP TABLE norva_setup;"));
    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    gGlbl_DBName = name;
    if (!ModDB::gfDBConnect())
        return 1;
    forms::testkit::useDesignDisplay();

    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    list.show();
    list.btnFind_Click();
    if (!png.isEmpty()) {
        list.window()->grab().save(png);
        std::printf("picture: %s\n", qPrintable(png));
    }
    report("demo plant");

    // 10,000 further orders over the last 100 days on this PC's equipment, each with a record:
    // a hundred of them dated today and a hundred yesterday.
    plant.exec(name, QStringLiteral(
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 9999),"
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
        "INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code, Product_Code,"
        "   Qty, Bad_Qty, JISI_DATE, jakup_Date, employee_Su, employee_No)"
        " SELECT prod_no, seq, prod_no, seq, process_code, equipment_code, product_code, Qty, Bad_Qty, jisi_date,"
        "   jisi_date, 2, 'NV003' FROM B_JAKUPJISI_MASTER WHERE prod_no LIKE '%5__' AND length(prod_no) = 11"
        "   AND CAST(substr(prod_no, 9, 3) AS INTEGER) >= 500;"));
    list.btnFind_Click();
    report("10,000 more orders");
    return 0;
}
