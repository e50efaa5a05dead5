// Touch-to-painted-grid time of the three history screens on a plant with a year of records:
// 250,000 work orders with one production record each, 250,000 defect rows and 250,000
// downtime rows, over 40 pieces of equipment of which 4 are this PC's. Each touch is the refresh
// that every opener runs (process buttons and grid), then a repaint of the screen. Prints the
// median and worst of 20 touches and the plan SQLite chose for each statement.
//
//   bench_history

#include "temp_plant.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "history/frm_S_Report_Sangsan.h"
#include "history/frm_S_Report_badqty.h"
#include "history/frm_S_Report_bigadong.h"
#include "history/history_sql.h"
#include "platform/db/connection.h"
#include "platform/db/tsql.h"
#include "testkit.h"
#include "platform/system/clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Prints, for each statement the screen's SQL compiles to, the plan SQLite chooses. It opens its
// own read-only handle on the plant file, beside the program's connection.
void plan(const QString &file, const char *what, const QString &sql)
{
    sqlite3 *h = nullptr;
    // If the file cannot be opened, nothing is printed for this query.
    if (sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    // The tsql layer is installed on this handle before preparing. The statements prepared below
    // come from db::tsql::compile, not from the SQL text as written.
    db::tsql::install(h);
    const auto batch = db::tsql::compile(sql);
    for (const std::string &stmt : batch->statements) {
        sqlite3_stmt *st = nullptr;
        const std::string text = "EXPLAIN QUERY PLAN " + stmt;
        // A statement that fails to prepare prints SQLite's error and the loop moves on, so one
        // bad statement does not hide the plans of the others.
        if (sqlite3_prepare_v2(h, text.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::printf("  %s: %s\n", what, sqlite3_errmsg(h));
            continue;
        }
        std::printf("  plan of %s:\n", what);
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("    %s\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
}

// Twenty touches, each followed by a synchronous repaint. The printed median is ms[10] of the
// sorted times. Rows and the process count are read after the last touch.
void measure(const char *name, HistoryFrame &screen, const std::function<void()> &touch)
{
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        touch();
        screen.window()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // Only visible buttons are counted, so the figure shows how many processes the last refresh
    // put on screen, whatever else the button list holds.
    const QList<forms::TouchButton *> buttons = screen.view().btnEquipment->items();
    const int processes = int(std::count_if(buttons.begin(), buttons.end(), [](forms::TouchButton *b) { return b->Visible(); }));
    std::printf("%-22s median %7.2f ms  worst %7.2f ms  rows %d  processes %d\n", name, ms[ms.size() / 2], ms.back(),
                screen.view().ss->MaxRows(), processes);
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering makes each line appear as it is printed, even through a pipe, while the
    // year's fill and the touches run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    testing_support::TempPlant plant;
    const QString name = QStringLiteral("MES_NORVA");
    plant.create(name, true);
    // This address replaces @IP@ for equipment E00 to E03, so 4 of the 40 machines belong to this
    // PC and the history queries select by it.
    const QString ip = ModIP::gfGetIPAddress();
    // Today is taken once: it replaces @TODAY@ in the fill and is passed to every query below, so
    // the records and the screens agree on the same day even if the run crosses midnight.
    const QDate today = QDate::currentDate();
    QElapsedTimer fill;
    fill.start();
    // 685 orders a day for 365 days, one record each, round the 40 pieces of equipment and 7
    // processes; every record has one defect row and one downtime row. The last 20 orders are
    // still running.
    plant.exec(name, QStringLiteral(
        "INSERT INTO B_PROCESS VALUES ('P1','사출'),('P2','조립'),('P3','검사'),('P4','도장'),('P5','포장'),"
        " ('P6','가공'),('P7','용착');"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 39)"
        " INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, img_ip, Monitor)"
        " SELECT printf('E%02d', n), printf('설비 %d호기', n), CASE WHEN n < 4 THEN '@IP@' ELSE printf('10.1.1.%d', n) END,"
        "        CASE WHEN n < 4 THEN '@IP@' ELSE printf('10.1.1.%d', n) END, '2' FROM k;"
        "INSERT INTO B_CAR VALUES ('C1','세단'); INSERT INTO B_PRODUCT_TYPE VALUES ('T1');"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 199)"
        " INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, car_code, product_type_code)"
        " SELECT printf('FG%03d', n), printf('82305-N%04d', n), 'A', printf('제품 %d', n), 'C1', 'T1' FROM k;"
        "INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('E01','김작업');"
        "INSERT INTO B_PROCESSBAD VALUES ('B01','찍힘'); INSERT INTO B_BIGADONG VALUES ('D01','금형교체');"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 249999),"
        " o AS (SELECT n, date('@TODAY@', (-(n / 685)) || ' day') AS d,"
        "              strftime('%Y%m%d', '@TODAY@', (-(n / 685)) || ' day') || printf('%03d', n % 685) AS no FROM k)"
        " INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, product_code, pumbun,"
        "   order_qty, Qty, Bad_Qty, end_yn, Real_Jakup)"
        " SELECT no, no || '001', 'P' || (1 + n % 7), d, printf('E%02d', n % 40), printf('FG%03d', n % 200),"
        "   printf('82305-N%04d', n % 200), 100, 98, 2, CASE WHEN n < 20 THEN '2' ELSE '3' END, '1' FROM o;"
        "INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code, Product_Code,"
        "   JisiQty, Qty, Bad_Qty, JISI_DATE, jakup_Date, employee_No, Edate)"
        " SELECT prod_no, seq, prod_no, seq, process_code, equipment_code, product_code, 100, 98, 2, jisi_date,"
        "   jisi_date, 'E01', jisi_date FROM B_JAKUPJISI_MASTER;"
        "INSERT INTO P_BADQTY (Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code, EquipMent_Code,"
        "   Product_code, Bigo)"
        " SELECT Prod_no, Seq, Op_Seq, Op_Seq_sub, 'B01', 2, Process_Code, Equipment_Code, Product_Code, ''"
        "   FROM P_SANGSAN_MASTER;"
        "INSERT INTO P_BIGADONG (Prod_No, Seq, Op_seq, Op_seq_sub, Bigadong_Code, Min, EquipMent_Code, Biga_date)"
        " SELECT Prod_no, Seq, Op_Seq, Op_Seq_sub, 'D01', 15, Equipment_Code, jakup_Date FROM P_SANGSAN_MASTER;"
        "ANALYZE;")
                         .replace(QStringLiteral("@IP@"), ip)
                         .replace(QStringLiteral("@TODAY@"), today.toString(QStringLiteral("yyyy-MM-dd"))));
    // In the fill above, order n is dated n / 685 days back. n = 0..684 is today and n = 249,999
    // is 364 days back, giving 365 days. The order number is that date plus n % 685 in three
    // digits. Processes cycle with n % 7, equipment with n % 40 and products with n % 200. Only n
    // < 20 has end_yn '2'. ANALYZE gives the planner the statistics behind the plans printed
    // below.
    std::printf("plant filled in %.1f s: 250,000 orders and records, 250,000 defect and 250,000 downtime rows\n",
                fill.elapsed() / 1000.0);

    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    gGlbl_DBName = name;
    if (!ModDB::gfDBConnect())
        return 1;
    forms::testkit::useDesignDisplay();

    // The database file in the plant folder, opened directly by plan() rather than through the
    // program's connection.
    const QString file = QDir(plant.folder()).filePath(name + QStringLiteral(".db"));
    // The plans are printed before any touch, so they show the four statements against the freshly
    // analysed plant.
    plan(file, "process buttons", history::processButtonsSql(ip, today));
    plan(file, "defect history", history::defectHistorySql(today, ip, QString()));
    plan(file, "downtime history", history::downtimeHistorySql(today, ip, QString()));
    plan(file, "production history", history::productionHistorySql(today, ip, QString()));

    // The three screens are created first. Each open call below then prepares its screen before
    // that screen's touches are timed.
    frm_S_Report_badqty &bad = forms::screen<frm_S_Report_badqty>();
    frm_S_Report_bigadong &down = forms::screen<frm_S_Report_bigadong>();
    frm_S_Report_Sangsan &prod = forms::screen<frm_S_Report_Sangsan>();
    history::openDefectHistory();
    measure("defect history", bad, [&] { bad.btnFind_Click(); });
    // Touches the first process button, index 0, after the full refresh above.
    measure("defect, one process", bad, [&] { bad.btnEquipment_Click(0); });
    history::openDowntimeHistory();
    measure("downtime history", down, [&] { down.btnFind_Click(); });
    history::openProductionHistory();
    measure("production history", prod, [&] { prod.btnFind_Click(); });
    measure("production, a process", prod, [&] { prod.btnEquipment_Click(0); });
    return 0;
}
