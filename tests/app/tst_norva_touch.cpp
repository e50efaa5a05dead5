// The scripted terminal as a separate process on a fresh demo plant: its commands, its printed
// lines and its exit statuses.

#include "client.h"
#include "core/decimal.h"
#include "../support/printers.h"

#include "platform/forms/screen.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Joins the program name onto the build's binary folder, so each test starts the norva-db and
// norva-touch built with it by full path.
QString bin(const QString &name)
{
    return QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(name);
}

// The result of one terminal run as finish collects it. Tests compare whole lines of it and append
// err to failure messages.
struct Outcome
{
    // Stays -1 when the process did not exit normally, so a crash never matches any expected
    // status (0, 2, 3 or 4).
    int status = -1;
    // Empty lines are dropped when the output is split, so an index counts printed lines only.
    QStringList lines;   // stdout
    QString err;
    // Matches a whole printed line exactly, not a part of one.
    bool has(const QString &line) const { return lines.contains(line); }
};

// A fresh demo plant and the scripted terminal run on it at this PC's demo address.
struct NorvaTouch : ::testing::Test
{
    // Each test gets its own temporary folder, and with it a demo plant that no other test has
    // touched. The runs within one test share that plant, so their writes add up.
    QTemporaryDir dir;
    // The address of machine M01 as the demo plant stores it. It is passed as --ip, so the
    // terminal runs as that machine's terminal.
    QString ip;
    // Read by start on every run, so setting it changes only the runs that come after.
    QString platform;   // QT_QPA_PLATFORM of the terminal ("": the test's own)

    // Creates the demo database in data() with norva-db and requires exit code 0. An ASSERT
    // failing here ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_EQ(QProcess::execute(bin(QStringLiteral("norva-db")), {QStringLiteral("--dir"), data(), QStringLiteral("--db"),
                                                                       QStringLiteral("MES_NORVA"), QStringLiteral("create"),
                                                                       QStringLiteral("--demo")}),
                  0);
        // query returns the header line first. Two lines therefore mean exactly one M01 row.
        const QStringList rows = query(QStringLiteral("select ipaddress from B_EQUIPMENT where equipment_code = 'M01'"));
        ASSERT_EQ(rows.size(), 2);
        // The query selects one column, so the data line is the address itself.
        ip = rows[1];
    }

    // Both norva-db and norva-touch are given this folder with --dir, so they see the same
    // database files.
    QString data() const { return dir.filePath(QStringLiteral("data")); }

    // Rows of a query on the plant, the header row first, cells tab-separated.
    QStringList query(const QString &sql) const
    {
        // Waits up to 30 s. The exit status is not checked: a failed or slow query just yields
        // whatever lines it printed, and the callers' row counts or value(1) comparisons catch
        // that.
        QProcess p;
        p.start(bin(QStringLiteral("norva-db")), {QStringLiteral("--dir"), data(), QStringLiteral("exec"), sql});
        p.waitForFinished(30000);
        // SkipEmptyParts also drops an empty line in the middle. A one-column result whose value
        // is empty therefore leaves no row, and value(1) on it gives an empty string.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Starts the terminal without waiting for it, so two terminals can run at once. The caller
    // owns the returned process and must hand it to finish, which deletes it.
    QProcess *start(const QString &script, QStringList extra = {}) const
    {
        // Heap-allocated so it outlives this call. finish is its only deleter.
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORVA_PROGRAM_FOLDER"), dir.path());   // logs stay in the plant's folder
        // With no platform set, the child inherits the test process's own QT_QPA_PLATFORM from the
        // system environment.
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        p->setProcessEnvironment(env);
        // The same database name SetUp created, and the M01 address read there.
        QStringList args = {QStringLiteral("--dir"), data(), QStringLiteral("--db"), QStringLiteral("MES_NORVA"),
                            QStringLiteral("--ip"), ip};
        // The extra options go before the closing "-", which makes the terminal read its script
        // from stdin. For example, run(s, {"--member", "nv002"}) gives --dir D --db MES_NORVA --ip
        // IP --member nv002 -.
        args << extra << QStringLiteral("-");
        p->start(bin(QStringLiteral("norva-touch")), args);
        // The whole script is written, and then stdin is closed. The terminal therefore meets end
        // of input after the script's last line, which is what the exit statuses measure against.
        p->write(script.toUtf8());
        p->closeWriteChannel();
        return p;
    }

    // Waits up to 60 s. The EXPECT records a timeout but goes on reading what is there. The
    // process is deleted before returning, so p must not be used afterwards.
    static Outcome finish(QProcess *p)
    {
        Outcome r;
        EXPECT_TRUE(p->waitForFinished(60000));
        // The terminal's own exit code on a normal exit, for example 2 for a failed step; -1 after
        // a crash.
        r.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromUtf8(p->readAllStandardError());
        delete p;
        return r;
    }

    // Starts one terminal and waits for it. Runs within a test are therefore sequential unless
    // start and finish are called separately.
    Outcome run(const QString &script, const QStringList &extra = {}) const { return finish(start(script, extra)); }
};

// Logs in as nv001 with password 1234. Each keypad line queues a value before the touch that opens
// the keypad, and that keypad is then answered with the value. A text after "#" on a step is a
// comment.
const QString kLogin = QStringLiteral(
    "open FrmLogIn\n"
    "keypad nv001          # the member code, typed on the keypad the box opens\n"
    "touch FrmLogIn.txt_member_code\n"
    "keypad 1234\n"
    "touch FrmLogIn.txt_member_pass\n"
    "touch FrmLogIn.btn_ok\n");

// On the work-order list: the injection process and its first machine.
const QString kChoose = QStringLiteral(
    "touch frm_S_jakupjisi_list.btnEquipment(0)\n"
    "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
// Opens the registration of the chosen machine and registers its first product.
const QString kOpenRegistration = QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\n");
// Touches row 1, column 2 of the registration grid to pick its first product, then saves. The save
// message's key (Command14) is pressed by default.
const QString kSaveFirst = QStringLiteral(
    "touch frm_S_Jakup.ss 1 2\n"
    "touch frm_S_Jakup.cmdSave\n");
// One full registration from the list. TwoTerminalsRegisteringAtOnce repeats it to register
// several orders in one run.
const QString kRegister = kOpenRegistration + kSaveFirst;

// The first order of the work-order list's rows that is not finished (from 1), or 0.
int firstUnfinished(const QList<QHash<QString, QString>> &orders)
{
    // The column key holds a literal backslash and n, as the grid command prints a line break in a
    // header. Rows are counted from 1 because the list's touch steps take that number. An empty
    // list gives 0, which the callers' ASSERT_GT rejects.
    for (int i = 0; i < orders.size(); ++i)
        if (orders[i].value(QStringLiteral("완료\\n여부")) == QStringLiteral("미완료"))
            return i + 1;
    return 0;
}

} // namespace

// The login road through the keypad dialogs, then a read of the list's caption, first process
// button and grid.
TEST_F(NorvaTouch, LoginRoadOpensTheWorkOrderListOfThisTerminal)
{
    // Only MSG, show and grid steps print. The touches and keypad steps leave no line of their
    // own.
    const Outcome r = run(kLogin + QStringLiteral("show frm_S_jakupjisi_list.lblWC_name\n"
                                              "show frm_S_jakupjisi_list.btnEquipment(0)\n"
                                              "grid frm_S_jakupjisi_list.ss\n"));
    // Exit code 0 means the script ran to its end while the client was still running.
    EXPECT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString();
    // Six lines at least: three answered boxes, two shown values and the grid's header line.
    ASSERT_GE(r.lines.size(), 6);
    // An auto-answered box prints "MSG <form>: <text> -> <button>". Here the keypad's value is the
    // text and its confirming key is the button.
    EXPECT_EQ(r.lines[0], QStringLiteral("MSG frmKey2_EnglishandNum: nv001 -> Command13"));
    EXPECT_EQ(r.lines[1], QStringLiteral("MSG frmKey2_EnglishandNum: **** -> Command13"));   // the password stays hidden
    // The greeting's middle part holds the member's name, which is not checked.
    EXPECT_TRUE(r.lines[2].startsWith(QStringLiteral("MSG 알림: ")) && r.lines[2].endsWith(QStringLiteral("님 확인되었습니다. -> OK")))
        << r.lines[2].toStdString();
    // A show step prints "FORM.CONTROL=<text>".
    EXPECT_EQ(r.lines[3], QStringLiteral("frm_S_jakupjisi_list.lblWC_name=작업 전체조회"));
    EXPECT_EQ(r.lines[4], QStringLiteral("frm_S_jakupjisi_list.btnEquipment(0)=사출"));
    // The grid: its header row, then the demo's orders of this terminal's equipment only.
    EXPECT_TRUE(r.lines[5].startsWith(QStringLiteral("작업지시번호\t")));
    // At least one order row after the header, so the loop below checks something.
    EXPECT_GT(r.lines.size(), 6);
    // Data rows start after the two shows, the three messages and the header. None of them may
    // name the machine of another terminal.
    for (qsizetype i = 6; i < r.lines.size(); ++i)
        EXPECT_FALSE(r.lines[i].contains(QStringLiteral("사출기 3호기"))) << r.lines[i].toStdString();
}

// Registers an order with --member and --clock set instead of a login, then reads the stored row
// back.
TEST_F(NorvaTouch, RegisteredOrderIsStoredUnderTheMemberAndTheSetClock)
{
    // The clock is set to today at 09:30, so the stored date and the time can both be checked.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Row count before the run. Only the change is compared, since the demo plant already holds
    // orders.
    const QStringList before = query(QStringLiteral("select seq from B_JAKUPJISI_MASTER"));
    // Opens the list directly, with no login step; the member comes from --member. The
    // registration grid is printed in between, which adds lines but does not change the save.
    const Outcome r = run(QStringLiteral("open frm_S_jakupjisi_list\n") + kChoose + kOpenRegistration
                          + QStringLiteral("grid frm_S_Jakup.ss\n") + kSaveFirst,
                      {QStringLiteral("--member"), QStringLiteral("nv002"), QStringLiteral("--clock"), today + QStringLiteral(" 09:30:00")});
    EXPECT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14"))) << r.lines.join(u'\n').toStdString();

    // The filter uses the member's code upper-cased, as the row is expected to be stored.
    const QStringList rows = query(QStringLiteral("select prod_no, seq, equipment_code, user_id, last_time from B_JAKUPJISI_MASTER "
                                                  "where user_id = 'NV002'"));
    // The header and exactly one order under nv002.
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    const QStringList cells = rows[1].split(u'\t');
    // The order number starts with the clock's date without dashes: a day given as yyyy-MM-dd
    // gives the prefix yyyyMMdd.
    EXPECT_TRUE(cells[0].startsWith(QString(today).remove(u'-'))) << cells[0].toStdString();
    // The work number is the order number with 001 appended.
    EXPECT_EQ(cells[1], cells[0] + QStringLiteral("001"));
    EXPECT_EQ(cells[2], QStringLiteral("M01"));
    EXPECT_TRUE(cells[4].startsWith(QStringLiteral("0930"))) << cells[4].toStdString();   // the program clock, not the machine's
    // The whole table gained exactly one row, so nothing else was written besides the checked
    // order.
    EXPECT_EQ(query(QStringLiteral("select seq from B_JAKUPJISI_MASTER")).size(), before.size() + 1);
}

// Boxes the script does not drive are answered and printed on a single line each. Which key
// answers them comes from the box's default or from a queued answer.
TEST_F(NorvaTouch, RefusalsArePrintedWithTheButtonThatAnsweredThem)
{
    // A screen's own dialog, answered with its default key; a message box answered from the queue.
    const Outcome list = run(QStringLiteral("open frm_S_jakupjisi_list\ntouch frm_S_jakupjisi_list.btnJakup\n"));
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.lines, QStringList{QStringLiteral("MSG frm_MSG_001: 공정을 먼저 선택하십시오. -> Command14")});

    // Logs in with a member code but no password. The queued "answer OK" is used up by the failure
    // box.
    const Outcome login = run(QStringLiteral("open FrmLogIn\nkeypad nv001\ntouch FrmLogIn.txt_member_code\n"
                                         "answer OK\ntouch FrmLogIn.btn_ok\n"));
    EXPECT_EQ(login.status, 0);
    EXPECT_TRUE(login.has(QStringLiteral("MSG 로그인실패: 로그인실패! (1회) 다시 확인하여 주시기 바랍니다. -> OK")))
        << login.lines.join(u'\n').toStdString();

    // The exit confirmation: its cancelling key by default, its confirming key when asked.
    const Outcome stay = run(QStringLiteral("open frm_S_jakupjisi_list\ntouch frm_S_jakupjisi_list.btnExit\n"
                                        "show frm_S_jakupjisi_list.lblWC_name\n"));
    // The default key of the exit question cancels. The list stays open, so the show after it
    // still prints.
    EXPECT_EQ(stay.status, 0);
    // value(0) gives an empty string rather than failing when nothing was printed.
    EXPECT_EQ(stay.lines.value(0), QStringLiteral("MSG frm_MSG_002: 정말로 종료하시겠습니까? -> Command1"));
    // "answer Yes" is queued before the touch, so it answers the exit question. The client then
    // ends and prints END.
    const Outcome leave = run(QStringLiteral("open frm_S_jakupjisi_list\nanswer Yes\ntouch frm_S_jakupjisi_list.btnExit\n"));
    EXPECT_EQ(leave.lines, (QStringList{QStringLiteral("MSG frm_MSG_002: 정말로 종료하시겠습니까? -> Command14"), QStringLiteral("END")}));
    // Status 0 here, not 4, because the client ended at the script's last step.
    EXPECT_EQ(leave.status, 0);
}

// A modal screen that the next command touches or reads is driven by the script itself, from
// inside its own event loop, until a command closes it; then the script goes on where it was.
TEST_F(NorvaTouch, ModalScreenTouchedByTheNextCommandIsDrivenByTheScript)
{
    // The login box opens a keypad on touch. Its keys are pressed one by one, and its text is read
    // before its confirming key closes it. Then the list's box is read and closed the same way.
    const Outcome r = run(QStringLiteral(
        "open FrmLogIn\n"
        "touch FrmLogIn.txt_member_code\n"
        "touch frmKey2_EnglishandNum.cmdn\n"
        "touch frmKey2_EnglishandNum.cmd0\n"
        "touch frmKey2_EnglishandNum.cmd7\n"
        "show frmKey2_EnglishandNum.Text2\n"
        "touch frmKey2_EnglishandNum.Command13\n"
        "show FrmLogIn.txt_member_code\n"
        "open frm_S_jakupjisi_list\n"
        "touch frm_S_jakupjisi_list.btnJakup\n"
        "show frm_MSG_001.Lb_msg\n"
        "touch frm_MSG_001.Command14\n"
        "show frm_S_jakupjisi_list.lblWC_name\n"));
    // Boxes driven by the script print no MSG line. Only the four shows appear.
    EXPECT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString();
    // The touches on the keypad's n, 0 and 7 keys give N07, which the login box then holds.
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("frmKey2_EnglishandNum.Text2=N07"), QStringLiteral("FrmLogIn.txt_member_code=N07"),
                                    QStringLiteral("frm_MSG_001.Lb_msg=공정을 먼저 선택하십시오."),
                                    QStringLiteral("frm_S_jakupjisi_list.lblWC_name=작업 전체조회")}));
}

// Each case runs one terminal and checks its exit status, and where given, its last printed line.
TEST_F(NorvaTouch, ExitStatuses)
{
    const QString list = QStringLiteral("open frm_S_jakupjisi_list\n");
    // Three failed logins end the client, as the END in the last two cases shows.
    const QString threeFailures = QStringLiteral("open FrmLogIn\ntouch FrmLogIn.btn_ok\ntouch FrmLogIn.btn_ok\ntouch FrmLogIn.btn_ok\n");
    // One scripted run and what it must end with.
    struct Case
    {
        const char *what;
        QString script;
        int status;
        QString lastLine;   // empty: not checked
    };
    const Case cases[] = {
        {"unknown control", list + QStringLiteral("\n# a comment\ntouch frm_S_jakupjisi_list.btnNowhere\nopen FrmLogIn\n"), 2,
         QStringLiteral("ERR 4: unknown control frm_S_jakupjisi_list.btnNowhere")},
        {"unknown form", QStringLiteral("open frm_Nowhere\n"), 2, QStringLiteral("ERR 1: unknown form frm_Nowhere")},
        {"hidden control", list + QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment2(13)\n"), 2,
         QStringLiteral("ERR 2: frm_S_jakupjisi_list.btnEquipment2(13) is hidden")},
        {"screen not open", QStringLiteral("show frm_S_Jakup.txtPumbun\n"), 2, QStringLiteral("ERR 1: frm_S_Jakup is not open")},
        {"invoke of what is not a button", list + QStringLiteral("invoke frm_S_jakupjisi_list.lblWC_name\n"), 2,
         QStringLiteral("ERR 2: frm_S_jakupjisi_list.lblWC_name is not a button")},
        {"cell outside the grid", list + QStringLiteral("touch frm_S_jakupjisi_list.ss 999 1\n"), 2, QString()},
        {"set of what is not a label", list + QStringLiteral("set frm_S_jakupjisi_list.btnJakup 1\n"), 2,
         QStringLiteral("ERR 2: frm_S_jakupjisi_list.btnJakup is not a label")},
        {"set without a text", list + QStringLiteral("set frm_S_jakupjisi_list.lblWC_name\n"), 2,
         QStringLiteral("ERR 2: set takes FORM.LABEL TEXT")},
        {"call of a procedure no script may run", list + QStringLiteral("call frm_S_jakupjisi_list.btnFind_Click\n"), 2,
         QStringLiteral("ERR 2: unknown procedure frm_S_jakupjisi_list.btnFind_Click (known: frm_S_dayReport.lsDeleteTempDB)")},
        {"call on a screen not open", list + QStringLiteral("call frm_S_dayReport.lsDeleteTempDB\n"), 2,
         QStringLiteral("ERR 2: frm_S_dayReport is not open")},
        {"unknown command, before anything runs", list + QStringLiteral("press here\n"), 2,
         QStringLiteral("ERR 2: unknown command \"press\"")},
        {"button the box does not have", QStringLiteral("open FrmLogIn\nanswer Yes\ntouch FrmLogIn.btn_ok\n"), 2,
         QStringLiteral("ERR 2: the message \"로그인실패! (1회) 다시 확인하여 주시기 바랍니다.\" has no button Yes")},
        {"answer left over", list + QStringLiteral("answer OK\n"), 3, QString()},
        {"keypad value left over", list + QStringLiteral("keypad 12\n"), 3, QString()},
        {"client ends before the script's end", threeFailures + QStringLiteral("show FrmLogIn.btn_ok\n"), 4, QStringLiteral("END")},
        {"client ends at the script's end", threeFailures, 0, QStringLiteral("END")},
        {"script runs to its end", list + QStringLiteral("wait 50\n"), 0, QString()},
    };
    // All cases run on the same plant, one after another. Whatever one case writes is seen by the
    // cases after it.
    for (const Case &c : cases) {
        const Outcome r = run(c.script);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.lines.join(u'\n').toStdString();
        // value() on the last index gives an empty string when nothing was printed, so an empty
        // output fails the comparison instead of crashing.
        if (!c.lastLine.isEmpty())
            EXPECT_EQ(r.lines.value(r.lines.size() - 1), c.lastLine) << c.what;
    }
}

// Two terminals, as two members, register orders on the same machine at the same time. Every save
// must get its own key.
TEST_F(NorvaTouch, TwoTerminalsRegisteringAtOnceGetDistinctOrders)
{
    constexpr int kEach = 4;
    // The process and machine are chosen once, then the order is registered kEach times in the
    // same run.
    QString script = QStringLiteral("open frm_S_jakupjisi_list\n") + kChoose;
    for (int i = 0; i < kEach; ++i)
        script += kRegister;
    const int before = int(query(QStringLiteral("select seq from B_JAKUPJISI_MASTER")).size());
    // Both terminals are started before either is waited for, so their registrations overlap.
    QProcess *a = start(script, {QStringLiteral("--member"), QStringLiteral("nv002")});
    QProcess *b = start(script, {QStringLiteral("--member"), QStringLiteral("nv004")});
    // While a is waited for, b keeps running. b's output stays in its process buffers until finish
    // reads it.
    const Outcome ra = finish(a);
    const Outcome rb = finish(b);
    EXPECT_EQ(ra.status, 0) << ra.lines.join(u'\n').toStdString() << ra.err.toStdString();
    EXPECT_EQ(rb.status, 0) << rb.lines.join(u'\n').toStdString() << rb.err.toStdString();

    const QString saved = QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14");
    // Counts the save messages of both runs together, so the check below holds however the saves
    // interleaved.
    const int savedCount = int(ra.lines.count(saved) + rb.lines.count(saved));
    const QStringList rows = query(QStringLiteral("select seq from B_JAKUPJISI_MASTER"));
    // Every order reported saved is there, once, under a key of its own.
    EXPECT_EQ(int(rows.size()) - before, savedCount) << ra.lines.join(u'\n').toStdString() << rb.lines.join(u'\n').toStdString();
    // Turning the keys into a set shrinks the count only if two rows share a key.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
    // With kEach 4, all 8 registrations must have been saved.
    EXPECT_EQ(savedCount, 2 * kEach) << ra.lines.join(u'\n').toStdString() << rb.lines.join(u'\n').toStdString();
}

// The production history's printing as the operator walks it: the ticket of a finished record
// in the report's preview, then a large-pack box label whose count is typed on the keypad, sent
// to a label printer that a pseudo-terminal stands for.
TEST_F(NorvaTouch, ProductionHistoryPrintsTicketAndBoxLabel)
{
    // A first run only reads the history grid, to find a finished record and its key.
    const Outcome list = run(QStringLiteral("open frm_S_Report_Sangsan\ngrid frm_S_Report_Sangsan.ss\n"));
    ASSERT_EQ(list.status, 0) << list.lines.join(u'\n').toStdString();
    // The first finished record: it has an end date, the grid's last column.
    int row = 0;
    QString key;
    // Starts at 1 to skip the header. Because the grid is the run's only output, the line index
    // equals the grid row number that the touch steps take.
    for (qsizetype i = 1; i < list.lines.size() && row == 0; ++i) {
        const QStringList cells = list.lines[i].split(u'\t');
        if (!cells.last().isEmpty()) {
            row = int(i);
            // The record's key in the second cell, later expected inside the label's barcode
            // field.
            key = cells.value(1);
        }
    }
    ASSERT_GT(row, 0) << list.lines.join(u'\n').toStdString();

    // A pseudo-terminal stands in for the label printer. The client writes to the slave's device
    // name, and the test reads the bytes back from the master.
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode on the slave, so the bytes reach the master unchanged, without line-ending
    // translation or echo.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // The install file goes into the program folder (NORVA_PROGRAM_FOLDER is set to dir.path()).
    // It uses CRLF line ends and names the pseudo-terminal as the label port.
    QFile ini(dir.filePath(QStringLiteral("norva-install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[INSTALL]\r\nLabelPort=" + QByteArray(name) + "\r\n");
    ini.close();

    const QString r = QString::number(row);
    // Selects the record and opens its ticket preview. "answer Print" is queued for the print
    // dialog, and the preview is then closed. The queued keypad 2 is the box count, used by the
    // keypad the double touch on column 18 opens; the touch on column 19 then sends the label.
    const Outcome out = run(QStringLiteral("open frm_S_Report_Sangsan\n"
                                           "touch frm_S_Report_Sangsan.ss %1 1\n"
                                           "touch frm_S_Report_Sangsan.btn_gongjung\n"
                                           "show DataReport1.lblPages\n"
                                           "answer Print\n"
                                           "touch DataReport1.cmdPrint\n"
                                           "touch DataReport1.cmdClose\n"
                                           "keypad 2\n"
                                           "dbltouch frm_S_Report_Sangsan.ss %1 18\n"
                                           "touch frm_S_Report_Sangsan.ss %1 19\n")
                                .arg(r));
    EXPECT_EQ(out.status, 0) << out.lines.join(u'\n').toStdString() << out.err.toStdString();
    EXPECT_TRUE(out.has(QStringLiteral("DataReport1.lblPages=1 / 1 쪽"))) << out.lines.join(u'\n').toStdString();
    EXPECT_EQ(query(QStringLiteral("select idx from S_DATAREPORT1")).size(), 1);   // its header row only
    // Without a printer the print dialog offers a PDF file in the folder "report".
    const QStringList printed = QDir(dir.filePath(QStringLiteral("report"))).entryList({QStringLiteral("DataReport1_*.pdf")});
    ASSERT_EQ(printed.size(), 1) << out.lines.join(u'\n').toStdString();
    // More than 1000 bytes, so the PDF holds a page and not just an empty file.
    EXPECT_GT(QFileInfo(QDir(dir.filePath(QStringLiteral("report"))).filePath(printed[0])).size(), 1000);

    // Non-blocking, so the read loop stops once the bytes already written are drained (read then
    // returns -1) instead of waiting for more.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        bytes.append(buf, n);
    ::close(master);
    ::close(slave);
    // The label must begin with this fixed control prefix.
    EXPECT_TRUE(bytes.startsWith("\x10" "CT~~CD,~CC^~CT~^XA~TA000")) << bytes.left(80).toStdString();
    // The barcode field carries the record key taken from the grid.
    EXPECT_TRUE(bytes.contains("^BY4,3,92^FT230,380^BCN,,N,N^FD>;" + key.toLatin1() + "^FS")) << bytes.toStdString();
    // The print-quantity field holds 2, the count typed on the keypad.
    EXPECT_TRUE(bytes.endsWith("^PQ2,0,1,Y^XZ")) << bytes.right(40).toStdString();
}

namespace {

// A grid as `grid FORM.GRID` prints it: the rows after the header line that begins with
// `firstHeader`, each cell by its header.
QList<QHash<QString, QString>> gridRows(const QStringList &lines, const QString &firstHeader, qsizetype from = 0)
{
    // Scanning starts at `from`, so a later grid in the same output can be read. Without a
    // matching header the result is empty.
    QList<QHash<QString, QString>> out;
    qsizetype i = from;
    while (i < lines.size() && !lines[i].startsWith(firstHeader + QLatin1Char('\t')))
        ++i;
    if (i >= lines.size())
        return out;
    const QStringList header = lines[i].split(u'\t');
    for (++i; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        // The grid ends at the first line with a different cell count. For example, with a 5-cell
        // header, a following "MSG ..." or "FORM.CONTROL=..." line has one cell and stops the
        // scan.
        if (cells.size() != header.size())
            break;
        QHash<QString, QString> row;
        // Cells are keyed by header text. If two headers were equal, the later column's value
        // would win.
        for (qsizetype c = 0; c < cells.size(); ++c)
            row[header[c]] = cells[c];
        out.append(row);
    }
    return out;
}

// Strips thousands separators, so "2,100" gives 2100. Anything that still fails to parse, such as
// an empty cell or "1.5", gives 0.
qint64 number(const QString &shown)
{
    return QString(shown).remove(u',').toLongLong();
}

// Lot stock up to today as the look-up defines it: receipts less issues of the lot.
const QString kLotStock = QStringLiteral(
    "select product_code + '|' + lot_no + '|' + cast(sum(isnull(ipgo_su,0)) - sum(isnull(culgo_su,0)) as varchar(20)) as v"
    " from S_PRODUCT_STORE where reg_date <= '%1' and product_code in ('%2') group by product_code, lot_no");
// Ledger rows whose balance is not receipts less issues of their product up to them.
const QString kBrokenBalances = QStringLiteral(
    "select count(*) as v from %1 s where s.JEGO_SU <> (select sum(isnull(t.IPGO_SU,0) - isnull(t.CULGO_SU,0)) from %1 t"
    " where t.PRODUCT_CODE = s.PRODUCT_CODE and (t.REG_DATE < s.REG_DATE or (t.REG_DATE = s.REG_DATE and t.idx <= s.idx)))");

} // namespace

// The main road of a terminal: log in, choose the machine, start an order, count good pieces on
// the keypad and defects in the defect dialog (the lots are assigned on the grid), end it; the
// database then holds the ended record and order, the issues of the grid's lots with running
// balances, and the lot history of the produced lot.
TEST_F(NorvaTouch, TheEndRoadPostsWhatTheGridShows)
{
    // Today's date, which the produced record's end date must equal.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The third process button and its first machine, K01, whose caption the list run confirms.
    const QString chooseK01 = QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment(2)\n"
                                             "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
    // A first run only finds an unfinished order of K01 on the list. The second run starts it.
    const Outcome list = run(kLogin + chooseK01 + QStringLiteral("show frm_S_jakupjisi_list.btnEquipment2(0)\n"
                                                                 "grid frm_S_jakupjisi_list.ss\n"));
    ASSERT_EQ(list.status, 0) << list.lines.join(u'\n').toStdString();
    ASSERT_TRUE(list.has(QStringLiteral("frm_S_jakupjisi_list.btnEquipment2(0)=검사포장대 1")));
    const QList<QHash<QString, QString>> orders = gridRows(list.lines, QStringLiteral("작업지시번호"));
    const int row = firstUnfinished(orders);
    ASSERT_GT(row, 0) << list.lines.join(u'\n').toStdString();
    // The work number and product of the chosen order, used to find its record and receipts
    // afterwards.
    const QString seq = orders[row - 1].value(QStringLiteral("작업번호"));
    const QString product = orders[row - 1].value(QStringLiteral("제품코드"));

    // A fresh process on the same plant. It starts the order at row `row`, column 3. The keypad
    // values are queued before the touches that open the keypads: 2090 for the good count, 10 for
    // the defect dialog's row 1, column 7.
    const Outcome r = run(kLogin + chooseK01
                          + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\n"
                                           "touch frm_S_jakupjisi_list.btnStart\n"
                                           "show frm_S_dayReport.lblOp_seq_sub\n"
                                           "keypad 2090\n"
                                           "touch frm_S_dayReport.lblOk_Cnt\n"
                                           "keypad 10\n"                      // for the defect dialog's keypad
                                           "touch frm_S_dayReport.lblBad_Cnt\n"
                                           "touch frm_S_badqty.ss 1 7\n"
                                           "touch frm_S_badqty.cmdSave\n"
                                           "show frm_S_dayReport.lblJakup_Cnt\n"
                                           "grid frm_S_dayReport.ss\n"
                                           "invoke frm_S_dayReport.btnMiddle\n"   // a finished product: refused
                                           "touch frm_S_dayReport.btnEnd\n"
                                           "grid frm_S_jakupjisi_list.ss\n")
                              .arg(row));
    ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
    // 2100 is the 2090 good pieces plus the 10 defects.
    EXPECT_TRUE(r.has(QStringLiteral("frm_S_dayReport.lblJakup_Cnt=2100"))) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("MSG frm_MSG_001: 완제품 중간저장불가. -> Command14"))) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14"))) << r.lines.join(u'\n').toStdString();
    QString opSeqSub;
    // Keeps the last shown value. The script shows it once, before the end empties the screen.
    for (const QString &l : r.lines)
        if (l.startsWith(QStringLiteral("frm_S_dayReport.lblOp_seq_sub=")))
            opSeqSub = l.section(u'=', 1);
    ASSERT_FALSE(opSeqSub.isEmpty());

    // The grid as the end found it: every component's rows take its whole need, no lot more
    // than its stock, a lot only once.
    const QList<QHash<QString, QString>> lots = gridRows(r.lines, QStringLiteral("제품코드"));
    ASSERT_FALSE(lots.isEmpty()) << r.lines.join(u'\n').toStdString();
    QHash<QString, qint64> taken;
    QStringList components;
    QStringList expectedIssues;
    QStringList expectedHistory;
    // Collects, for each component, the pieces drawn over all its rows. Each row also becomes an
    // expected issue and a lot-history pair.
    for (const auto &l : lots) {
        const QString component = l.value(QStringLiteral("제품코드"));
        const QString lot = l.value(QStringLiteral("LOT NO"));
        const qint64 qty = number(l.value(QStringLiteral("투입수량")));
        if (!components.contains(component))
            components << component;
        taken[component] += qty;
        // Rows whose lot is "0" are left out of the stock check.
        if (lot != QStringLiteral("0"))
            EXPECT_LE(qty, number(l.value(QStringLiteral("LOT\\n재고")))) << lot.toStdString();
        expectedIssues << component + u'|' + lot + u'|' + QString::number(qty);
        expectedHistory << component + u'|' + lot;
    }
    for (const auto &l : lots)
        EXPECT_EQ(taken[l.value(QStringLiteral("제품코드"))], qint64(2100 * l.value(QStringLiteral("usage")).toDouble()));
    EXPECT_GT(lots.size(), components.size());   // at least one component drawn from two rows
    // No component and lot pair occurs twice in the grid.
    EXPECT_EQ(QSet<QString>(expectedHistory.begin(), expectedHistory.end()).size(), expectedHistory.size());

    // Back on the list, the order shows finished.
    const QList<QHash<QString, QString>> after = gridRows(r.lines, QStringLiteral("작업지시번호"), r.lines.indexOf(QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14")));
    bool shownFinished = false;
    // Finished only if the chosen work number's row shows the completed value after the end.
    for (const auto &o : after)
        shownFinished = shownFinished || (o.value(QStringLiteral("작업번호")) == seq && o.value(QStringLiteral("완료\\n여부")) == QStringLiteral("완료"));
    EXPECT_TRUE(shownFinished) << r.lines.join(u'\n').toStdString();

    // end_yn 3 marks the order ended, as the other tests read 2 as running and 3 as finished.
    EXPECT_EQ(query(QStringLiteral("select end_yn + '|' + cast(Qty as varchar) + '|' + cast(Bad_Qty as varchar) as v from B_JAKUPJISI_MASTER"
                                   " where seq = '%1'").arg(seq)).value(1),
              QStringLiteral("3|2090|10"));
    // The record is found by the key the running-work screen showed. Its lot is the fourth field.
    const QStringList record = query(QStringLiteral("select cast(Qty as varchar) + '|' + cast(Bad_Qty as varchar) + '|' + EDATE + '|' + lot_no as v"
                                                    " from P_SANGSAN_MASTER where Op_Seq_sub = '%1'").arg(opSeqSub));
    ASSERT_EQ(record.size(), 2) << record.join(u'\n').toStdString();
    const QString producedLot = record[1].section(u'|', 3);
    // Good and defect counts as entered, the end date today, and the record's own lot.
    EXPECT_EQ(record[1], QStringLiteral("2090|10|%1|%2").arg(today, producedLot));
    EXPECT_TRUE(producedLot.endsWith(QStringLiteral("/A")) || producedLot.endsWith(QStringLiteral("/B"))) << producedLot.toStdString();

    // The issues are the grid's rows, in its order; the produced lot is received, moved on
    // (a finished product) and received into finished goods.
    QStringList issues = query(QStringLiteral("select PRODUCT_CODE + '|' + lot_no + '|' + cast(CULGO_SU as varchar) as v from S_PRODUCT_STORE"
                                              " where CULGO_NO_SUB = '%1' and CULGO_TYPE = '재공품소모' order by idx").arg(opSeqSub));
    // Drops the header line.
    issues.removeFirst();
    EXPECT_EQ(issues, expectedIssues);
    // isnull(IPGO_SU, -CULGO_SU) gives receipts as positive and issues as negative numbers in one
    // column.
    const QStringList produced = query(QStringLiteral("select CULGO_TYPE + '|' + lot_no + '|' + cast(isnull(IPGO_SU, -CULGO_SU) as varchar) as v"
                                                      " from S_PRODUCT_STORE where PRODUCT_CODE = '%1' and (IPGO_NO_SUB = '%2' or CULGO_NO_SUB = '%2')"
                                                      " order by idx").arg(product, opSeqSub));
    EXPECT_EQ(produced.mid(1), (QStringList{QStringLiteral("재공품추가|%1|2090").arg(producedLot),
                                           QStringLiteral("제품투입|%1|-2090").arg(producedLot)}));
    // The finished-goods ledger received the produced lot's 2090 pieces.
    EXPECT_EQ(query(QStringLiteral("select CULGO_TYPE + '|' + lot_no + '|' + cast(IPGO_SU as varchar) as v from P_PRODUCT_STORE"
                                   " where IPGO_NO_SUB = '%1'").arg(opSeqSub)).mid(1),
              QStringList{QStringLiteral("제품입고|%1|2090").arg(producedLot)});
    EXPECT_EQ(query(QStringLiteral("select cast(ipgo_su as varchar) as v from P_PRODUCT_IPGO where ipgo_no_sub = '%1'").arg(opSeqSub)).mid(1),
              QStringList{QStringLiteral("2090")});

    // The lot history links each component lot of the grid to the produced lot of this record.
    QStringList history = query(QStringLiteral("select culgo_product_code + '|' + culgo_lot_no as v from S_LOT_HISTORY"
                                               " where ipgo_no_sub = '%1' and lot_no = '%2' and equipment_code = 'K01'")
                                    .arg(opSeqSub, producedLot))
                              .mid(1);
    history.sort();
    expectedHistory.sort();
    EXPECT_EQ(history, expectedHistory);

    // Every balance of both ledgers is receipts less issues; the lots drawn are empty now and
    // nothing drew beyond a lot's stock.
    EXPECT_EQ(query(kBrokenBalances.arg(QStringLiteral("S_PRODUCT_STORE"))).value(1), QStringLiteral("0"));
    EXPECT_EQ(query(kBrokenBalances.arg(QStringLiteral("P_PRODUCT_STORE"))).value(1), QStringLiteral("0"));
    // Current stock per lot of the components drawn, up to today.
    const QStringList stock = query(kLotStock.arg(today, components.join(QStringLiteral("','")))).mid(1);
    for (const auto &l : lots) {
        const QString lot = l.value(QStringLiteral("LOT NO"));
        if (lot == QStringLiteral("0"))
            continue;
        const QString prefix = l.value(QStringLiteral("제품코드")) + u'|' + lot + u'|';
        // Stock left must be the stock the grid showed less what it drew. For example, 500 shown
        // and 500 drawn expects "code|lot|0".
        const qint64 left = number(l.value(QStringLiteral("LOT\\n재고"))) - number(l.value(QStringLiteral("투입수량")));
        EXPECT_TRUE(stock.contains(prefix + QString::number(left))) << prefix.toStdString() << stock.join(u'\n').toStdString();
    }
}

// Defects entered through the defect dialog, the record reopened from the list, the good count
// entered, the end: every piece made is posted, the defective ones with the good, although the
// reload shows the defects as already stored.
TEST_F(NorvaTouch, DefectsEnteredBeforeAReopenArePostedAtTheEnd)
{
    // Runs on K01 again, with an order of product FG-400.
    const QString chooseK01 = QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment(2)\n"
                                             "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
    const Outcome list = run(kLogin + chooseK01 + QStringLiteral("grid frm_S_jakupjisi_list.ss\n"));
    ASSERT_EQ(list.status, 0) << list.lines.join(u'\n').toStdString();
    const QList<QHash<QString, QString>> orders = gridRows(list.lines, QStringLiteral("작업지시번호"));
    int row = 0;
    // The first unfinished FG-400 order, counted from 1 like the list rows.
    for (int i = 0; i < orders.size() && !row; ++i)
        if (orders[i].value(QStringLiteral("제품코드")) == QStringLiteral("FG-400")
            && orders[i].value(QStringLiteral("완료\\n여부")) == QStringLiteral("미완료"))
            row = i + 1;
    ASSERT_GT(row, 0) << list.lines.join(u'\n').toStdString();

    // The first part starts the order, enters 3 defects in the defect dialog's row 3 and leaves
    // for the list. The second part reopens the record with btnDayReport, reads the defects back,
    // enters 195 good and ends it.
    const Outcome r = run(kLogin + chooseK01
                          + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\n"
                                           "touch frm_S_jakupjisi_list.btnStart\n"
                                           "show frm_S_dayReport.lblOp_seq_sub\n"
                                           "keypad 3\n"
                                           "touch frm_S_dayReport.lblBad_Cnt\n"
                                           "touch frm_S_badqty.ss 3 7\n"
                                           "touch frm_S_badqty.cmdSave\n"
                                           "touch frm_S_dayReport.btnJakupJisi\n")
                                .arg(row)
                          + chooseK01
                          + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\n"
                                           "touch frm_S_jakupjisi_list.btnDayReport\n"
                                           "show frm_S_dayReport.lblBad_Cnt\n"
                                           "keypad 195\n"
                                           "touch frm_S_dayReport.lblOk_Cnt\n"
                                           "show frm_S_dayReport.lblJakup_Cnt\n"
                                           "touch frm_S_dayReport.btnEnd\n")
                                .arg(row));
    ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("frm_S_dayReport.lblBad_Cnt=3"))) << r.lines.join(u'\n').toStdString();
    // 198 is the 195 good pieces plus the 3 defects reloaded from the record.
    EXPECT_TRUE(r.has(QStringLiteral("frm_S_dayReport.lblJakup_Cnt=198"))) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14"))) << r.lines.join(u'\n').toStdString();
    QString key;
    // Keeps the first shown key. The key is shown only once, in the first part.
    for (const QString &l : r.lines)
        if (l.startsWith(QStringLiteral("frm_S_dayReport.lblOp_seq_sub=")) && key.isEmpty())
            key = l.section(u'=', 1);
    ASSERT_FALSE(key.isEmpty());

    // The issues are posted on all 198 pieces. For example, RM-CLIP at 396 is two per piece and
    // RM-DAMP at 198 is one.
    EXPECT_EQ(query(QStringLiteral("select PRODUCT_CODE + '|' + cast(sum(CULGO_SU) as varchar) as v from S_PRODUCT_STORE"
                                   " where CULGO_NO_SUB = '%1' and CULGO_TYPE = '재공품소모' group by PRODUCT_CODE order by PRODUCT_CODE")
                      .arg(key))
                  .mid(1),
              (QStringList{QStringLiteral("RM-CLIP|396"), QStringLiteral("RM-DAMP|198"), QStringLiteral("SF-400|198")}));
    // The produced product itself moves by the 195 good pieces only.
    EXPECT_EQ(query(QStringLiteral("select CULGO_TYPE + '|' + cast(isnull(IPGO_SU, -CULGO_SU) as varchar) as v from S_PRODUCT_STORE"
                                   " where PRODUCT_CODE = 'FG-400' and (IPGO_NO_SUB = '%1' or CULGO_NO_SUB = '%1') order by idx")
                      .arg(key))
                  .mid(1),
              (QStringList{QStringLiteral("재공품추가|195"), QStringLiteral("제품투입|-195")}));
    EXPECT_EQ(query(QStringLiteral("select cast(Qty as varchar) + '|' + cast(Bad_Qty as varchar) as v from P_SANGSAN_MASTER"
                                   " where Op_Seq_sub = '%1'").arg(key)).value(1),
              QStringLiteral("195|3"));
    // every lot drawn has its lot-history link, and no lot went below zero
    EXPECT_EQ(query(QStringLiteral("select count(*) as v from S_PRODUCT_STORE s where s.CULGO_NO_SUB = '%1' and s.CULGO_TYPE = '재공품소모'"
                                   " and not exists (select 1 from S_LOT_HISTORY h where h.ipgo_no_sub = s.CULGO_NO_SUB"
                                   " and h.culgo_product_code = s.PRODUCT_CODE and h.culgo_lot_no = s.lot_no)").arg(key)).value(1),
              QStringLiteral("0"));
    EXPECT_EQ(query(kBrokenBalances.arg(QStringLiteral("S_PRODUCT_STORE"))).value(1), QStringLiteral("0"));
}

// The interim save of a running record through its hidden key, the record reopened from the
// list, and its end past the mould's check count: the end posts only what came after the
// interim save.
TEST_F(NorvaTouch, AnInterimSaveThenTheEndPostOnlyWhatCameSince)
{
    // The demo plant must hold exactly one running order on M01.
    const QStringList running = query(QStringLiteral("select seq as v from B_JAKUPJISI_MASTER where equipment_code = 'M01' and end_yn = '2'"));
    ASSERT_EQ(running.size(), 2) << running.join(u'\n').toStdString();
    const QString seq = running[1];
    const QString key = query(QStringLiteral("select Op_Seq_sub as v from P_SANGSAN_MASTER where Seq = '%1'").arg(seq)).value(1);
    ASSERT_FALSE(key.isEmpty());
    // The record holds no good pieces yet, so everything posted later comes from this test.
    const QString goodBefore = query(QStringLiteral("select cast(isnull(Qty, 0) as varchar) as v from P_SANGSAN_MASTER where Op_Seq_sub = '%1'").arg(key)).value(1);
    ASSERT_EQ(goodBefore, QStringLiteral("0"));
    // The list row of the running order on M01.
    const QString reopen = QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment(0)\n"
                                          "touch frm_S_jakupjisi_list.btnEquipment2(0)\n"
                                          "grid frm_S_jakupjisi_list.ss\n");
    const Outcome listed = run(QStringLiteral("open frm_S_jakupjisi_list\n") + reopen);
    const QList<QHash<QString, QString>> orders = gridRows(listed.lines, QStringLiteral("작업지시번호"));
    int row = 0;
    for (int i = 0; i < orders.size() && !row; ++i)
        if (orders[i].value(QStringLiteral("작업번호")) == seq)
            row = i + 1;
    ASSERT_GT(row, 0) << listed.lines.join(u'\n').toStdString();
    // Reopens the running record from its list row, with btnDayReport.
    const QString open = reopen + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\ntouch frm_S_jakupjisi_list.btnDayReport\n").arg(row);
    const QString member = QStringLiteral("--member");

    // Enters 400 good pieces, saves in between through btnMiddle, and reads the key before and
    // after. It then leaves for the list, reopens the record and reads the good count back.
    const Outcome interim = run(QStringLiteral("open frm_S_jakupjisi_list\n") + open
                                    + QStringLiteral("show frm_S_dayReport.lblOp_seq_sub\n"
                                                     "show frm_S_dayReport.lblMold_chk\n"
                                                     "show frm_S_dayReport.lblMold_cnt\n"
                                                     "keypad 400\n"
                                                     "touch frm_S_dayReport.lblOk_Cnt\n"
                                                     "grid frm_S_dayReport.ss\n"
                                                     "invoke frm_S_dayReport.btnMiddle\n"
                                                     "show frm_S_dayReport.lblOp_seq_sub\n"
                                                     "touch frm_S_dayReport.btnEnd\n"          // nothing shown: nothing happens
                                                     "touch frm_S_dayReport.btnJakupJisi\n")
                                    + open + QStringLiteral("show frm_S_dayReport.lblOk_Cnt\n"),
                                {member, QStringLiteral("nv001")});
    ASSERT_EQ(interim.status, 0) << interim.lines.join(u'\n').toStdString() << interim.err.toStdString();
    const QString saved = QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14");
    // Exactly one save: the interim one.
    EXPECT_EQ(interim.lines.count(saved), 1) << interim.lines.join(u'\n').toStdString();
    EXPECT_TRUE(interim.has(QStringLiteral("frm_S_dayReport.lblOp_seq_sub=%1").arg(key)));
    EXPECT_TRUE(interim.has(QStringLiteral("frm_S_dayReport.lblOp_seq_sub=")));          // emptied by the interim save
    EXPECT_EQ(interim.lines.value(interim.lines.size() - 1), QStringLiteral("frm_S_dayReport.lblOk_Cnt=400"));   // reloaded
    // The demo's mould stands within the 400 shots of its check count: no warning yet, one at the end.
    qint64 check = -1, shotsSoFar = -1;
    for (const QString &l : interim.lines) {
        if (l.startsWith(QStringLiteral("frm_S_dayReport.lblMold_chk=")))
            check = number(l.section(u'=', 1));
        if (l.startsWith(QStringLiteral("frm_S_dayReport.lblMold_cnt=")) && shotsSoFar < 0)
            shotsSoFar = number(l.section(u'=', 1));
    }
    // For example, check 1000 and 700 shots: 700 ≤ 1000 and 700 + 400 > 1000, so the end must
    // warn.
    ASSERT_TRUE(shotsSoFar <= check && shotsSoFar + 400 > check) << check << " " << shotsSoFar;

    // Saved so far, the order still running.
    EXPECT_EQ(query(QStringLiteral("select end_yn as v from B_JAKUPJISI_MASTER where seq = '%1'").arg(seq)).value(1), QStringLiteral("2"));
    const QString movements = QStringLiteral(
        "select PRODUCT_CODE + '|' + CULGO_TYPE + '|' + cast(isnull(IPGO_SU, -CULGO_SU) as varchar) as v from S_PRODUCT_STORE"
        " where IPGO_NO_SUB = '%1' or CULGO_NO_SUB = '%1' order by idx").arg(key);
    const QStringList afterInterim = query(movements).mid(1);
    // The interim save received 400 of SF-100, then one resin issue for each row of the grid.
    QStringList expected = {QStringLiteral("SF-100|재공품추가|400")};
    Decimal drawn;
    for (const auto &l : gridRows(interim.lines, QStringLiteral("제품코드"))) {
        expected << QStringLiteral("RM-PP01|재공품소모|-") + QString(l.value(QStringLiteral("투입수량"))).remove(u',');
        drawn += *Decimal::parse(QString(l.value(QStringLiteral("투입수량"))).remove(u','));
    }
    EXPECT_EQ(drawn, Decimal(346));   // the 400 good and the 8 defective the record held: 408 pieces × 0.85
    EXPECT_EQ(afterInterim, expected);
    const QString shots = QStringLiteral("select cast(Qty as varchar) as v from B_METALLIC_COUNT where Op_Seq_sub = '%1' order by Qty desc").arg(key);
    // The shot counter recorded 408, the good and defective pieces together.
    EXPECT_EQ(query(shots).mid(1), QStringList{QStringLiteral("408")});

    // The end: 20 pieces more; the mould's shots now pass its check count, which the end shows
    // and goes on.
    const Outcome end = run(QStringLiteral("open frm_S_jakupjisi_list\n") + open
                                + QStringLiteral("show frm_S_dayReport.lblMold_cnt\n"
                                                 "keypad 420\n"
                                                 "touch frm_S_dayReport.lblOk_Cnt\n"
                                                 "grid frm_S_dayReport.ss\n"
                                                 "touch frm_S_dayReport.btnEnd\n"),
                            {member, QStringLiteral("nv001")});
    ASSERT_EQ(end.status, 0) << end.lines.join(u'\n').toStdString() << end.err.toStdString();
    // The expected text holds a literal backslash and n, as the box's text is printed.
    const qsizetype warning = end.lines.indexOf(QStringLiteral("MSG frm_MSG_001: 금형점검이 필요합니다.\\n 금형타수를 확인하세요. -> Command14"));
    EXPECT_GE(warning, 0) << end.lines.join(u'\n').toStdString();
    // The warning comes before the save, so the end went on after it.
    EXPECT_GT(end.lines.indexOf(saved), warning);

    // The good count is the 420 entered, with the 8 defects kept.
    EXPECT_EQ(query(QStringLiteral("select end_yn + '|' + cast(Qty as varchar) + '|' + cast(Bad_Qty as varchar) as v from B_JAKUPJISI_MASTER"
                                   " where seq = '%1'").arg(seq)).value(1),
              QStringLiteral("3|420|8"));
    QStringList all = afterInterim;
    // The end added only the 20 pieces made since the interim save.
    all << QStringLiteral("SF-100|재공품추가|20");
    for (const auto &l : gridRows(end.lines, QStringLiteral("제품코드")))
        all << QStringLiteral("RM-PP01|재공품소모|-") + QString(l.value(QStringLiteral("투입수량"))).remove(u',');
    EXPECT_EQ(query(movements).mid(1), all);
    EXPECT_EQ(all.size(), afterInterim.size() + 2);   // 17 more of the resin (428 × 0.85 less 346), from one lot
    EXPECT_TRUE(all.last().endsWith(QStringLiteral("|-17"))) << all.last().toStdString();
    // A second shot row of 20 for the pieces since.
    EXPECT_EQ(query(shots).mid(1), (QStringList{QStringLiteral("408"), QStringLiteral("20")}));
    EXPECT_EQ(query(kBrokenBalances.arg(QStringLiteral("S_PRODUCT_STORE"))).value(1), QStringLiteral("0"));
    // One lot-history row per resin issue: all the movements less the two SF-100 receipts.
    EXPECT_EQ(query(QStringLiteral("select count(*) as v from S_LOT_HISTORY where ipgo_no_sub = '%1'").arg(key)).value(1),
              QString::number(all.size() - 2));
}

// Every form name the client registers makes the screen of that name (a misspelt name would
// leave the screen out of reach of `open`).
TEST(ClientWiring, EveryRegisteredNameMakesItsScreen)
{
    // Runs in the test process itself with no plant, so qApp must already exist here.
    client::setUp(*qApp);
    const QStringList names = forms::registeredScreenNames();
    // The list screen must be among the names, so the loop cannot pass on an empty list.
    EXPECT_TRUE(names.contains(QStringLiteral("frm_S_jakupjisi_list")));
    for (const QString &name : names) {
        forms::Screen *s = forms::screenNamed(name);
        ASSERT_NE(s, nullptr) << name.toStdString();
        EXPECT_EQ(s->name(), name);
    }
    // An unregistered name gives no screen.
    EXPECT_EQ(forms::screenNamed(QStringLiteral("frm_Nowhere")), nullptr);
    // Drops the screens built here, so they do not stay around for later tests in the same
    // process.
    forms::destroyAllScreens();
}

TEST_F(NorvaTouch, TheTransferSheetTheExportAndTheChartAreDrivenFromTheScript)
{
    // The installation's transfer sheet template, as the demo installation lays it out.
    const QString excel = dir.filePath(QStringLiteral("excel"));
    // The template folder inside the program folder.
    ASSERT_TRUE(QDir().mkpath(excel));
    const QString name = QStringLiteral("모벨_공정이동표(입고).xlsx");
    // Copies the template from the source tree into the temporary program folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(NORVA_SOURCE_DIR "/db/excel/") + name, excel + QLatin1Char('/') + name));
    const QString chooseK01 = QStringLiteral("touch frm_S_jakupjisi_list.btnEquipment(2)\n"
                                             "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
    // First run only finds the first unfinished order of K01.
    const Outcome list = run(kLogin + chooseK01 + QStringLiteral("grid frm_S_jakupjisi_list.ss\n"));
    ASSERT_EQ(list.status, 0) << list.lines.join(u'\n').toStdString();
    const QList<QHash<QString, QString>> orders = gridRows(list.lines, QStringLiteral("작업지시번호"));
    const int row = firstUnfinished(orders);
    ASSERT_GT(row, 0) << list.lines.join(u'\n').toStdString();

    // Starts the order and enters 40 good pieces. It then builds the transfer sheet and previews
    // it, exports and previews the list grid, and draws two charts from SQL: one with three
    // machines, one with no rows.
    const Outcome r = run(kLogin + chooseK01
                          + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\n"
                                           "touch frm_S_jakupjisi_list.btnStart\n"
                                           "keypad 40\n"
                                           "touch frm_S_dayReport.lblOk_Cnt\n"
                                           "open frm_S_operation_sheet\n"
                                           "touch frm_S_operation_sheet.cmdmakestatement\n"
                                           "show SheetPreview.lblPages\n"
                                           "touch SheetPreview.cmdClose\n"
                                           "touch frm_S_operation_sheet.cmdUnload\n"
                                           "export frm_S_jakupjisi_list.ss\n"
                                           "preview frm_S_jakupjisi_list.ss 1\n"
                                           "show SheetPreview.lblPages\n"
                                           "touch SheetPreview.cmdClose\n"
                                           "chart gantt equipment_code n SELECT equipment_code, 1 AS n FROM B_EQUIPMENT"
                                           " WHERE equipment_code IN ('M01', 'M02', 'K01') ORDER BY equipment_code\n"
                                           "chart bars equipment_code n SELECT equipment_code, 1 AS n FROM B_EQUIPMENT"
                                           " WHERE equipment_code = 'none'\n")
                              .arg(row));
    ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
    const QString all = r.lines.join(u'\n');
    // The sheet's preview and the grid's, each one page; the export handed to the desktop; the
    // chart's two alternating series, then an empty one.
    EXPECT_EQ(r.lines.filter(QStringLiteral("SheetPreview.lblPages=1 / 1 쪽")).size(), 2) << all.toStdString();
    // The good count's keypad answer. Any later MSG line would be a box reporting a failure.
    const qsizetype counted = r.lines.indexOf(QStringLiteral("MSG frmKey2: 40 -> Command13"));
    ASSERT_GE(counted, 0) << all.toStdString();
    EXPECT_TRUE(r.lines.mid(counted + 1).filter(QStringLiteral("MSG ")).isEmpty()) << all.toStdString();   // no failure shown
    // Twelve digits stand for the export file name's stamp. The "." before the name matches any
    // folder separator.
    const QString stamp = QStringLiteral("[0-9]{12}");
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("DOC .*excel.작업지시목록") + stamp + QStringLiteral("\\.xlsx"))))
        << all.toStdString();
    // Rows alternate between the two series: M01 falls in series 2, and K01 and M02 in series 1.
    EXPECT_TRUE(r.has(QStringLiteral("SERIES 1: K01=1\tM02=1"))) << all.toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("SERIES 2: M01=1"))) << all.toStdString();
    // The empty chart prints its first series with no entries.
    EXPECT_TRUE(r.has(QStringLiteral("SERIES 1: "))) << all.toStdString();
    EXPECT_EQ(r.lines.filter(QStringLiteral("CHART 0")).size(), 2);
    // Two workbooks of that name pattern are left in the excel folder after the run.
    EXPECT_EQ(QDir(excel).entryList({QStringLiteral("작업지시목록*.xlsx")}, QDir::Files).size(), 2);
}

// ---- the running-work screen as the operator meets it -------------------------------------------

namespace {

// The list's row of an order of M01, the first machine of the injection process (from 1; 0 when
// the list does not show it).
int m01Row(const NorvaTouch &t, const QString &seq)
{
    // A whole terminal run that prints the list grid of M01 and searches it for the work number.
    const Outcome listed = t.run(QStringLiteral("open frm_S_jakupjisi_list\n") + kChoose + QStringLiteral("grid frm_S_jakupjisi_list.ss\n"));
    const QList<QHash<QString, QString>> orders = gridRows(listed.lines, QStringLiteral("작업지시번호"));
    for (int i = 0; i < orders.size(); ++i)
        if (orders[i].value(QStringLiteral("작업번호")) == seq)
            return i + 1;
    return 0;
}

// The order M01 runs in the demo plant.
QString m01Running(const NorvaTouch &t)
{
    // value(1) is empty when no running order exists. m01Row then finds no row and returns 0.
    return t.query(QStringLiteral("select seq as v from B_JAKUPJISI_MASTER where equipment_code = 'M01' and end_yn = '2'")).value(1);
}

// The walk from the list to the running-work screen on a row of M01.
QString reopen(int row)
{
    // The walk ends on the running-work screen of the chosen row.
    return QStringLiteral("open frm_S_jakupjisi_list\n") + kChoose
           + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\ntouch frm_S_jakupjisi_list.btnDayReport\n").arg(row);
}

// The line an auto-answered logger box prints for a failure set up with a fail step.
const QString kInjected = QStringLiteral("MSG Report_NORVA: Injected failure -> OK");

} // namespace

// A failed downtime stop, equipment run, inspection save and forced end: the logger's message is
// the one message the operator reads; the stop's history screen opens all the same.
TEST_F(NorvaTouch, AFailureShowsTheLoggersMessageAlone)
{
    // Reopens M01's running record. Each fail step arms a failure that the following step's
    // database work runs into.
    const QString seq = m01Running(*this);
    const int row = m01Row(*this, seq);
    ASSERT_GT(row, 0);
    const QString key = query(QStringLiteral("select Op_Seq_sub as v from P_SANGSAN_MASTER where Seq = '%1'").arg(seq)).value(1);
    // Covers a stop, a second stop, the stop's end, the inspection save and the forced end, each
    // after a fail step. The first stop, with fail 2, opens its history screen.
    const Outcome r = run(reopen(row)
                          + QStringLiteral("fail 2\n"                              // the stop's entry, after its check
                                           "invoke frm_S_dayReport.btnBigadong_s\n"
                                           "touch frm_S_Report_bigadong.btnDayReport\n"   // its history screen is shown
                                           "invoke frm_S_dayReport.btnBigadong_s\n"
                                           "fail 1\n"
                                           "invoke frm_S_dayReport.btnBigadong_e\n"
                                           "touch frm_S_dayReport.btnProcess_test\n"
                                           "fail 1\n"
                                           "touch frm_S_jajutest.btn_Savejaju\n"
                                           "touch frm_S_jajutest.btnExit\n"
                                           "fail 1\n"
                                           "invoke frm_S_dayReport.bnt_compulsion\n"
                                           "show frm_S_dayReport.lblOp_seq_sub\n"));
    ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
    // One logger message for each of the four failed actions.
    EXPECT_EQ(r.lines.count(kInjected), 4) << r.lines.join(u'\n').toStdString();
    // No message box of the screen itself appears besides the logger's.
    for (const QString &l : r.lines)
        EXPECT_FALSE(l.startsWith(QStringLiteral("MSG frm_MSG_001:"))) << l.toStdString();
    EXPECT_TRUE(r.has(QStringLiteral("frm_S_dayReport.lblOp_seq_sub="))) << "the forced end empties the screen all the same";
    // Nothing of the failed commands was written: the stop that succeeded stays open.
    EXPECT_EQ(query(QStringLiteral("select cast(count(*) as varchar) + '|' + max(Stime) as v from P_BIGADONG"
                                   " where Op_seq_sub = '%1' and Stime is not null and Etime is null").arg(key)).value(1).section(u'|', 0, 0),
              QStringLiteral("1"));
    // The failed forced end left the order running and its record in place.
    EXPECT_EQ(query(QStringLiteral("select end_yn as v from B_JAKUPJISI_MASTER where seq = '%1'").arg(seq)).value(1), QStringLiteral("2"));
    EXPECT_EQ(query(QStringLiteral("select count(*) as v from P_SANGSAN_MASTER where Op_Seq_sub = '%1'").arg(key)).value(1), QStringLiteral("1"));
}

// The remaining quantity and the progress as each load shows them: order 100 with 90 good and 20
// defective posted shows -10, 120 good shows 0; a record of 30 good of 80 shows its percentage,
// a started record 0%.
TEST_F(NorvaTouch, EachLoadShowsTheRemainingQuantityAndTheProgress)
{
    const QString seq = m01Running(*this);
    const int row = m01Row(*this, seq);
    ASSERT_GT(row, 0);
    const QString show = QStringLiteral("show frm_S_dayReport.lblJisi_Cnt\nshow frm_S_dayReport.lblProgress\n");
    // Each case sets the order quantity, the order's good and defect counts and the record's good
    // count. It then reads what the reopened screen shows.
    const struct
    {
        const char *order, *qty, *bad, *good, *jisi, *progress;
    } cases[] = {
        {"100", "90", "20", "0", "-10", "0%"},
        {"100", "120", "0", "0", "0", "0%"},
        {"100", "NULL", "NULL", "0", "100", "0%"},
        {"80", "0", "0", "30", "80", "37%"},
    };
    // Each case overwrites the values the previous one set. "NULL" is put into the SQL text as it
    // stands, as a null value.
    for (const auto &c : cases) {
        query(QStringLiteral("update B_JAKUPJISI_MASTER set order_qty = %1, Qty = %2, Bad_Qty = %3 where seq = '%4'")
                  .arg(QString::fromLatin1(c.order), QString::fromLatin1(c.qty), QString::fromLatin1(c.bad), seq));
        // The record's good count, set on the running record of the order.
        query(QStringLiteral("update P_SANGSAN_MASTER set Qty = %1 where Seq = '%2'").arg(QString::fromLatin1(c.good), seq));
        // The progress of 30 good of 80 shows as 37%: 37.5 cut to a whole number.
        const Outcome r = run(reopen(row) + show);
        ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString();
        EXPECT_EQ(r.lines, (QStringList{QStringLiteral("frm_S_dayReport.lblJisi_Cnt=") + QString::fromLatin1(c.jisi),
                                        QStringLiteral("frm_S_dayReport.lblProgress=") + QString::fromLatin1(c.progress)}))
            << c.qty << "/" << c.bad;
    }

    // A start on K01, which runs no order: the good count the load fills is 0.
    const QString chooseK01 = QStringLiteral("open frm_S_jakupjisi_list\ntouch frm_S_jakupjisi_list.btnEquipment(2)\n"
                                             "touch frm_S_jakupjisi_list.btnEquipment2(0)\n");
    // A fresh start on K01 instead of a reopen.
    const int waiting = firstUnfinished(gridRows(run(chooseK01 + QStringLiteral("grid frm_S_jakupjisi_list.ss\n")).lines,
                                                 QStringLiteral("작업지시번호")));
    ASSERT_GT(waiting, 0);
    const Outcome started = run(chooseK01 + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 3\ntouch frm_S_jakupjisi_list.btnStart\n"
                                                           "show frm_S_dayReport.lblOp_seq_sub\nshow frm_S_dayReport.lblProgress\n")
                                                .arg(waiting));
    ASSERT_EQ(started.status, 0) << started.lines.join(u'\n').toStdString();
    // A key is shown, so the start made a record.
    EXPECT_NE(started.lines.value(0), QStringLiteral("frm_S_dayReport.lblOp_seq_sub=")) << started.lines.join(u'\n').toStdString();
    EXPECT_EQ(started.lines.value(1), QStringLiteral("frm_S_dayReport.lblProgress=0%"));
}

// The continue-input question starts a further record of a finished order and closes: the
// running-work screen keeps the record it showed, and nothing else opens.
TEST_F(NorvaTouch, TheContinueQuestionStartsARecordAndShowsNothingElse)
{
    const QString running = m01Running(*this);
    // A finished order of M01 that the question reopens.
    const QString finished = query(QStringLiteral("select seq as v from B_JAKUPJISI_MASTER where equipment_code = 'M01' and end_yn = '3'")).value(1);
    ASSERT_FALSE(finished.isEmpty());
    const int row = m01Row(*this, running);
    ASSERT_GT(row, 0);
    const QString key = query(QStringLiteral("select Op_Seq_sub as v from P_SANGSAN_MASTER where Seq = '%1'").arg(running)).value(1);
    // Opens the question box directly, puts the finished order's number into its hidden label, and
    // confirms it with Command14.
    const Outcome r = run(reopen(row)
                          + QStringLiteral("open frm_MSG_003\nset frm_MSG_003.lblseq %1\ntouch frm_MSG_003.Command14\n"
                                           "show frm_S_dayReport.lblOp_seq_sub\nshow frm_S_jakupjisi_list.lblWC_name\n")
                                .arg(finished));
    ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
    // Only the two shows print. No box was answered, and the screens kept their contents.
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("frm_S_dayReport.lblOp_seq_sub=") + key,
                                    QStringLiteral("frm_S_jakupjisi_list.lblWC_name=사출 (사출기 1호기)")}))
        << "no message, the running screen and the list as they were";
    // The finished order runs again (2) and has a second record.
    EXPECT_EQ(query(QStringLiteral("select end_yn + '|' + cast((select count(*) from P_SANGSAN_MASTER where Seq = '%1') as varchar) as v"
                                   " from B_JAKUPJISI_MASTER where seq = '%1'").arg(finished)).value(1),
              QStringLiteral("2|2"));
}

// The inspector overrides the judgement by a touch on the middle of an option, on the terminal's
// 1920 x 1080 display where an option is far wider than its circle and text.
TEST_F(NorvaTouch, TheJudgementOptionsTakeATouchAnywhereOnTheirFace)
{
    const QString config = dir.filePath(QStringLiteral("display.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The offscreen platform reads this file as a single display of 1920 x 1080.
    f.write(R"({"screens":[{"name":"panel","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
    f.close();
    // Applies to every run of this test from here on.
    platform = QStringLiteral("offscreen:configfile=") + config;
    const QString seq = m01Running(*this);
    const int row = m01Row(*this, seq);
    ASSERT_GT(row, 0);
    const QString result = QStringLiteral("select process_test_result as v from Q_CHOJUNGJONGTEST_RESULT where seq = '%1' and process_juya = 1").arg(seq);
    // Not pass, then pass, on the same record. The second save overrides the first.
    for (const char *option : {"optNotpass", "optPass"}) {
        const Outcome r = run(reopen(row) + QStringLiteral("touch frm_S_dayReport.btnProcess_test\ntouch frm_S_jajutest.%1\n"
                                                           "touch frm_S_jajutest.btn_Savejaju\n").arg(QString::fromLatin1(option)));
        ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.has(QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14"))) << r.lines.join(u'\n').toStdString();
        // 1 for pass, 0 for not pass.
        EXPECT_EQ(query(result).value(1), QLatin1String(option) == QLatin1String("optPass") ? QStringLiteral("1") : QStringLiteral("0"))
            << option;
    }
}

// Every screen of the client at the two displays of the plant's terminals, shot through the
// scripted terminal into the build's "screens/display-<w>x<h>" folders for a person to look at:
// the full screens on a record of the demo plant, their dialogs and keypads as they open, the
// inspection screen, the history screens, the status board and the picture screens. The start
// screen is left out: it begins the start-up, which ends the program without its web server.
TEST_F(NorvaTouch, EveryScreenIsShotAtBothDisplays)
{
    // Every @ is replaced by the display's shot folder before the run. Each "shot" step prints a
    // SHOT line with its file.
    const QString road = QStringLiteral(R"(open FrmLogIn
shot @/FrmLogIn.png
open frm_S_jakupjisi_list
touch frm_S_jakupjisi_list.btnEquipment(0)
touch frm_S_jakupjisi_list.btnEquipment2(0)
shot @/frm_S_jakupjisi_list.png
touch frm_S_jakupjisi_list.btnJakup
grid frm_S_Jakup.ss
shot @/frm_S_Jakup.png
touch frm_S_Jakup.Command14
touch frm_S_jakupjisi_list.ss 2 3
touch frm_S_jakupjisi_list.btnDayReport
shot @/frm_S_dayReport.png
touch frm_S_dayReport.lblBad_Cnt
grid frm_S_badqty.ss
shot @/frm_S_badqty.png
touch frm_S_badqty.Command14
touch frm_S_dayReport.btnBigadong
grid frm_S_bigadong2.ss
shot @/frm_S_bigadong2.png
touch frm_S_bigadong2.Command14
touch frm_S_dayReport.lblEmployee_name
grid frm_S_employee.ss
shot @/frm_S_employee.png
touch frm_S_employee.Command14
touch frm_S_dayReport.lblStTime
show frm_S_starttime.Command14
shot @/frm_S_starttime.png
touch frm_S_starttime.Command14
touch frm_S_dayReport.btnProcess_test
shot @/frm_S_jajutest.png
touch frm_S_jajutest.lbl_employee
grid frm_S_jaju_employee.ss
shot @/frm_S_jaju_employee.png
touch frm_S_jaju_employee.Command14
touch frm_S_jajutest.btnExit
touch frm_S_dayReport.lblOk_Cnt
show frmKey2.Text2
shot @/frmKey2.png
touch frmKey2.Command14
touch frm_S_dayReport.btnProcess_test
touch frm_S_jajutest.ss 1 11
show frmKey2_jaju.Text2
shot @/frmKey2_jaju.png
touch frmKey2_jaju.Command14
touch frm_S_jajutest.btnExit
touch frm_S_dayReport.btnCancel
show frm_MSG_004.Lb_msg
shot @/frm_MSG_004.png
touch frm_MSG_004.Command1
touch frm_S_dayReport.btnExit
show frm_MSG_002.Lb_msg
shot @/frm_MSG_002.png
touch frm_MSG_002.Command1
invoke frm_S_dayReport.btnBigadongList
shot @/frm_S_Report_bigadong.png
touch frm_S_Report_bigadong.btnBadList
shot @/frm_S_Report_badqty.png
touch frm_S_Report_badqty.btnJakupList
shot @/frm_S_Report_Sangsan.png
touch frm_S_Report_Sangsan.btnDayReport
touch frm_S_dayReport.btnJakupJisi
touch frm_S_jakupjisi_list.btnStart
show frm_MSG_001.Lb_msg
shot @/frm_MSG_001.png
touch frm_MSG_001.Command14
open frm_MSG_003
show frm_MSG_003.Lb_msg
shot @/frm_MSG_003.png
touch frm_MSG_003.Command1
open frm_S_ImgSHow_One
touch frm_S_ImgSHow_One.btnFind
shot @/frm_S_ImgSHow_One.png
open frm_S_Login
shot @/frm_S_Login.png
open FrmLogIn
touch FrmLogIn.txt_member_code
show frmKey2_EnglishandNum.Text2
shot @/frmKey2_EnglishandNum.png
touch frmKey2_EnglishandNum.Command14
open frm_S_jakupjisi_list
touch frm_S_jakupjisi_list.btnEquipment(0)
touch frm_S_jakupjisi_list.btnEquipment2(0)
touch frm_S_jakupjisi_list.ss 2 3
touch frm_S_jakupjisi_list.btnDayReport
touch frm_S_dayReport.lblEdTime
show frm_S_endtime.Command14
shot @/frm_S_endtime.png
touch frm_S_endtime.Command14
touch frm_S_dayReport.ss 1 1
open frm_S_lot_select
grid frm_S_lot_select.ss
shot @/frm_S_lot_select.png
touch frm_S_lot_select.Command14
open frm_S_test
shot @/frm_S_test.png
open frm_MSG_End
show frm_MSG_End.Lb_msg
shot @/frm_MSG_End.png
touch frm_MSG_End.Command14
open frm_MSG_Start
show frm_MSG_Start.Lb_msg
shot @/frm_MSG_Start.png
touch frm_MSG_Start.Command14
open frm_S_operation_sheet
shot @/frm_S_operation_sheet.png
open frmImgShow
shot @/frmImgShow.png
open frm_S_ImgSHow_Two
wait 500
shot @/frm_S_ImgSHow_Two.png
open frmKey2_English
show frmKey2_English.Text2
shot @/frmKey2_English.png
touch frmKey2_English.Command14
open DataReport1
shot @/DataReport1.png
)");
    // The same road at both terminal displays, each with its own config file and shot folder.
    for (const QSize display : {QSize(1280, 1024), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2").arg(display.width()).arg(display.height());
        // Failures below carry the display's size, for example 1280x1024.
        SCOPED_TRACE(name.toStdString());
        const QString config = dir.filePath(name + QStringLiteral(".json"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens":[{"name":"panel","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96}]})")
                    .arg(display.width()).arg(display.height()).toUtf8());
        f.close();
        platform = QStringLiteral("offscreen:configfile=") + config;
        // The folder lies next to the build's binaries, not in the temporary folder, so the images
        // stay after the test.
        const QString shots = QDir(QStringLiteral(NORVA_BIN_DIR)).absoluteFilePath(QStringLiteral("../screens/display-") + name);
        ASSERT_TRUE(QDir().mkpath(shots));
        const Outcome r = run(QString(road).replace(QLatin1Char('@'), shots));
        ASSERT_EQ(r.status, 0) << r.lines.join(u'\n').toStdString() << r.err.toStdString();
        QStringList files;
        for (const QString &l : r.lines) {
            // Any auto-answered box means the road went somewhere it should not.
            if (l.startsWith(QStringLiteral("MSG ")))
                ADD_FAILURE() << "a box on the way: " << l.toStdString();
            if (l.startsWith(QStringLiteral("SHOT ")))
                files << l.mid(5);
        }
        // One image per shot step. The road begins with "open", so only the "\nshot " occurrences
        // count.
        EXPECT_EQ(files.size(), int(road.count(QStringLiteral("\nshot ")) + road.startsWith(QStringLiteral("shot "))));
        for (const QString &file : files) {
            // Each image must have exactly the display's size.
            const QImage shot(file);
            EXPECT_EQ(shot.size(), display) << file.toStdString();
        }
    }
}
