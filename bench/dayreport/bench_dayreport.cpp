// Touch on the good count -> numeric keypad -> screen updated (grid rebuilt, lots assigned), with
// the statements run per touch, on the demo plant whose running product has been given ten
// components and 100,000 ledger rows.
//
//   bench_dayreport [--png FILE]   FILE: a picture of the screen with the demo's running record
//                                  (under xvfb-run, of the display at its size)

#include "temp_plant.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "testkit.h"
#include "production/frm_S_dayReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Registers the answer before the touch that opens the keypad, so it is already in place when the
// modal window appears: it types the count into the window's Text2 edit and clicks its Command13
// button, with 5000 passed as the wait.
void answerKeypad(const QString &typed)
{
    forms::testkit::whenModal([typed](QWidget *m) {
        m->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(typed);
        m->findChild<QAbstractButton *>(QStringLiteral("Command13"))->click();
    }, 5000);
}

// Each run arms the keypad, touches the good count and repaints. The time covers the touch and the
// repaint, not the keypad setup.
void measure(const char *plant, int runs)
{
    frm_S_dayReport &day = forms::screen<frm_S_dayReport>();
    std::vector<double> ms;
    int statements = 0;
    for (int i = 0; i < runs; ++i) {
        // A different count each run, so no touch repeats the previous one's value: with 30 runs
        // the typed counts go from 100 to 129.
        answerKeypad(QString::number(100 + i));
        // Clearing here means commandsSeen after the touch counts only this touch's statements,
        // not the keypad setup or earlier runs.
        db::FaultInjection::clear();
        QElapsedTimer t;
        t.start();
        day.lblOk_Cnt_Click();
        // A synchronous repaint, so the figure includes drawing the updated screen rather than
        // only queueing the paint.
        day.window()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Overwritten every run, so the printed figure is the statement count of the last touch.
        statements = db::FaultInjection::commandsSeen();
    }
    // After sorting, ms[size / 2] is the printed median. With 30 runs it is ms[15], the upper of
    // the two middle values, not their mean.
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s good-count touch  median %7.2f ms  worst %7.2f ms  statements %d  grid rows %d\n", plant,
                ms[ms.size() / 2], ms.back(), statements, day.view().ss->MaxRows());
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is only the default: a platform chosen by the caller is kept, so the picture can
    // be taken from a real or virtual display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QString png;
    // Stopping at argc - 1 guarantees argv[i + 1] exists. A trailing --png with no file is
    // ignored, and a repeated --png keeps the last file.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);

    testing_support::TempPlant plant;
    const QString name = QStringLiteral("MES_NORVA");
    // This PC's address is used twice: the demo plant is built around it, and the picture's query
    // selects equipment whose ipaddress equals it.
    const QString ip = ModIP::gfGetIPAddress();
    plant.createDemo(name, ip);
    // The connection settings point at the temporary plant's folder and name, and they are set
    // before gfDBConnect is called.
    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    gGlbl_DBName = name;
    if (!ModDB::gfDBConnect())
        return 1;
    forms::testkit::useDesignDisplay();

    // The picture: the demo's running record of this PC that has a mould (the moulding machines).
    gGlbl_Sql = QStringLiteral(
        "select p.op_seq_sub, p.equipment_code, p.process_code, ISNULL(m.mold_no, '') from P_SANGSAN_MASTER p"
        " join B_JAKUPJISI_MASTER j on j.seq = p.seq join B_EQUIPMENT e on e.equipment_code = p.equipment_code"
        " left join B_METALLIC m on m.product_code = p.product_code"
        " where j.end_yn = '2' and e.ipaddress = '%1' order by ISNULL(m.mold_no, '') desc, p.idx desc").arg(ip);
    // The query selects four fields. A shorter result means no running record on a moulding
    // machine of this PC was found, and the program exits with 1.
    const QList<db::Value> shown = ModDB::gfGetRowArray(gGlbl_Sql, gGlbl_Conn);
    if (shown.size() < 4)
        return 1;
    // The hand-over takes the query's columns in a different order: process code, equipment code,
    // an empty field, mould number, then op_seq_sub.
    production::handOverToDayReport(production::HandOver{shown[2].toString(), shown[1].toString(), QString(),
                                                         shown[3].toString(), shown[0].toString()});
    frm_S_dayReport &day = forms::screen<frm_S_dayReport>();
    // The timer handler is called directly once, so its work is done before the picture is taken.
    day.Timer1_Timer();
    if (!png.isEmpty()) {
        // Pending layout and paint events are delivered first, so the grab shows the screen as
        // drawn.
        QApplication::processEvents();
        QScreen *screen = QGuiApplication::primaryScreen();
        // Window 0 of the primary screen is the whole display. With no screen, or an empty grab,
        // the screen window's own grab is saved instead.
        const QPixmap picture = screen ? screen->grabWindow(0) : day.window()->grab();
        (picture.isNull() ? day.window()->grab() : picture).save(png);
        std::printf("picture: %s (record %s)\n", qPrintable(png), qPrintable(shown[0].toString()));
    }

    // The figures: the demo's running record of the assembly line A01.
    gGlbl_Sql = QStringLiteral("select op_seq_sub from P_SANGSAN_MASTER where equipment_code = 'A01' and Edate = ''"
                               " order by idx desc");
    // Edate = '' with idx descending makes the first row the newest open record of A01. That
    // record's key is handed over below.
    const QString key = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn).toString();
    production::handOverToDayReport(production::HandOver{QStringLiteral("P20"), QStringLiteral("A01"), QString(), QString(), key});
    measure("demo plant", 30);

    // Eight further components of the running product and 100,000 ledger rows over the ten
    // components' lots.
    plant.exec(name, QStringLiteral(
        "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 8)"
        " INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code, type, unit_code)"
        " SELECT 'RM-B' || n, 'B-' || n, '벤치 부품 ' || n, 'C00', '부자재', 'EA' FROM k;"
        "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 8)"
        " INSERT INTO B_BOM (bom_code, high_bom_code, product_code, usage) SELECT 'B-FG100-B' || n, 'B-FG100', 'RM-B' || n, 1 FROM k;"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 99999),"
        " c(i, code) AS (VALUES (0,'SF-100'),(1,'RM-CLIP'),(2,'RM-B1'),(3,'RM-B2'),(4,'RM-B3'),(5,'RM-B4'),(6,'RM-B5'),"
        "                       (7,'RM-B6'),(8,'RM-B7'),(9,'RM-B8'))"
        " INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, CULGO_TYPE, lot_no, REG_DATE)"
        " SELECT c.code, CASE WHEN k.n % 2 = 0 THEN 10 END, CASE WHEN k.n % 2 = 1 THEN 9 END,"
        "        CASE WHEN k.n % 2 = 0 THEN '자재입고' ELSE '재공품소모' END,"
        "        'BL' || printf('%05d', (k.n / 20) % 5000), date('now','localtime', (-(k.n % 300)) || ' day')"
        " FROM k JOIN c ON c.i = k.n % 10;"));
    // The insert above gives each of the ten components 10,000 rows, with n % 10 choosing the
    // component. Even n are receipts of 10 and odd n consumptions of 9. Twenty consecutive n share
    // a lot (n = 0..19 all go to BL00000), and dates spread over the last 300 days. lsQuery runs
    // once before the second set of touches.
    day.lsQuery();
    measure("ten components, 100,000 rows", 30);
    return 0;
}
