// Every statement list of the client that an operator reaches, walked to on a scripted terminal
// and then failed at each database command of the touch in turn: the plant is afterwards exactly
// as before the touch (or, for a failure after the commit, exactly as after a clean save), and a
// list that did not commit never reports success. A link lost in the middle of a save asks the
// reconnect question, and the save after the reconnect goes through.

#include "terminals.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

using namespace reliability;

namespace {

// The roads to the lists, on the test plant's fault machine.
const QString kRegistration = openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\ntouch frm_S_Jakup.ss 1 2\n");
// the machine's order of today, not started, chosen on the list
const QString kRegistered = openList() + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 1\n");
const QString kStarted = kRegistered + QStringLiteral("touch frm_S_jakupjisi_list.btnStart\n");
const QString kCounted = kStarted + QStringLiteral("keypad 25\ntouch frm_S_dayReport.lblOk_Cnt\n");
const QString kInspection = kStarted + QStringLiteral("touch frm_S_dayReport.btnProcess_test\n");
// an interim save (its button is kept hidden: the program's own click), the record opened again
// from the list, and more pieces counted
const QString kReopened = kCounted + QStringLiteral("invoke frm_S_dayReport.btnMiddle\n"
                                                    "touch frm_S_dayReport.btnJakupJisi\n")
                          + chooseMachine()
                          + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 1\n"
                                           "touch frm_S_jakupjisi_list.btnDayReport\n"
                                           "keypad 40\ntouch frm_S_dayReport.lblOk_Cnt\n");

const QString kDone = QStringLiteral("MSG frm_MSG_001: 저장이 완료되었습니다. -> Command14");

// The fault machine's order and the record its start makes (the same on every copy of the plant).
QString orderSeq()
{
    static const QString seq = Plant().value(QStringLiteral("SELECT seq FROM B_JAKUPJISI_MASTER WHERE equipment_code = 'F1'"));
    return seq;
}
QString startedRecord()
{
    static const QString key = [] {
        const Plant p;
        runOne(p, Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"), kStarted});
        return p.value(QStringLiteral("SELECT op_seq_sub FROM P_SANGSAN_MASTER WHERE equipment_code = 'F1'"));
    }();
    return key;
}

// The lots of the fault machine's material that the record's end issued, "lot|quantity".
QStringList issuedLots(const Plant &p)
{
    return p.rows(QStringLiteral("SELECT lot_no, CAST(culgo_su AS TEXT) FROM S_PRODUCT_STORE WHERE product_code = 'RM-ABS01'"
                                 " AND culgo_no_sub = '%1' ORDER BY idx").arg(startedRecord()));
}

// A lot of the fault machine's material as the demo plant names it: received `daysBack` days
// before today (the plant is made on the day the test runs).
QString demoLot(int daysBack)
{
    return QStringLiteral("M%1-AB").arg(QDate::currentDate().addDays(-daysBack).toString(QStringLiteral("yyyyMMdd")));
}
const QString kOlderLot = demoLot(15);
const QString kNewerLot = demoLot(3);

// The lot choice screen on the running screen's component row (its one material, RM-ABS01, has
// two released lots: the older kOlderLot and the newer kNewerLot).
const QString kLotChoice = kCounted + QStringLiteral("touch frm_S_dayReport.ss 1 1\nopen frm_S_lot_select\n");
// the newer lot chosen by hand, past the question that the older one should go first
const QString kChosenByHand = kLotChoice + QStringLiteral("touch frm_S_lot_select.ss 2 1\nanswer Yes\ntouch frm_S_lot_select.cmdSave\n");
const QString kScanned = kLotChoice + QStringLiteral("type frm_S_lot_select.txtBarcode *%1/RM-ABS01*\n"
                                                     "enter frm_S_lot_select.txtBarcode\n").arg(kNewerLot);
// 500 pieces need 210 of the material: the older lot's 172 on the first row, 38 of the newer on
// a row split from it
const QString kTwoLotRows = kStarted + QStringLiteral("keypad 500\ntouch frm_S_dayReport.lblOk_Cnt\ntouch frm_S_dayReport.ss 1 1\n");
// a saved inspection, handed over again
const QString kInspected = kInspection + QStringLiteral("touch frm_S_jajutest.btn_Savejaju\ntouch frm_S_dayReport.btnProcess_test\n");
// the order ended; the running screen stays open empty behind the continue-input question
QString continued()
{
    return kCounted + QStringLiteral("touch frm_S_dayReport.btnEnd\nopen frm_S_dayReport\nopen frm_MSG_003\nset frm_MSG_003.lblseq ")
           + orderSeq() + QLatin1Char('\n');
}

// Lots pre-assigned to the started record and to another one by the terminal's pre-assignment
// program, in the server's temporary table.
void preassignedLots(const Plant &p)
{
    QFile f(QDir(QStringLiteral(NORVA_SOURCE_DIR)).filePath(QStringLiteral("db/temp_real_lot.sql")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/temp_real_lot.sql is missing");
    p.exec(QString::fromUtf8(f.readAll())
           + QStringLiteral("INSERT INTO tempdb.\"##TEMP_REAL_LOT\" VALUES ('%1', 'RM-ABS01', '%2', 1500),"
                            " ('20000101001001', 'RM-ABS01', '%3', 172);")
                 .arg(startedRecord(), kNewerLot, kOlderLot));
}

struct ListCase
{
    const char *name;
    QString road;     // the walk to the touch, run before the fault is armed
    QString touch;    // the touch that runs the list
    QString done;     // the line that reports the list saved ("" when it reports nothing)
    QString ask = {}; // answers queued for the touch's own questions, before any failure's
    // the touch stays on its screen after a failure, so that a second touch can save (always
    // for a save that reports "저장이 완료되었습니다.")
    bool retry = false;
    std::function<void(const Plant &)> fixture = {};   // rows of other programs, on every plant of the case
    // what the clean save must have written: "" when it did, else what is wrong
    std::function<QString(const Plant &)> saved = {};
    // failed at each of its commands; false where another case runs the same statements on the
    // same rows
    bool eachCommand = true;
};

QString expect(const QStringList &got, const QStringList &want)
{
    return got == want ? QString() : QStringLiteral("got [%1], want [%2]").arg(got.join(u", "), want.join(u", "));
}

QList<ListCase> lists()
{
    return {
        {"registration", kRegistration, QStringLiteral("touch frm_S_Jakup.cmdSave\n"), kDone},
        {"start", kRegistered, QStringLiteral("touch frm_S_jakupjisi_list.btnStart\nshow frm_S_dayReport.lblseq\n"),
         QStringLiteral("frm_S_dayReport.lblseq=")},
        {"deletion of an order not started", kRegistered, QStringLiteral("touch frm_S_jakupjisi_list.btnCancel\n"),
         QStringLiteral("MSG frm_MSG_001: 작업취소가 완료되었습니다. -> Command14")},
        {"cancel of the running record", kStarted, QStringLiteral("answer Yes\ntouch frm_S_dayReport.btnCancel\n"),
         QStringLiteral("MSG frm_MSG_001: 작업취소가 완료되었습니다. -> Command14")},
        // the running screen's hidden commands, run by their click as the program runs it
        {"forced end", kStarted, QStringLiteral("invoke frm_S_dayReport.bnt_compulsion\n"),
         QStringLiteral("MSG frm_MSG_001: 강제종료가 완료되었습니다. -> Command14")},
        {"downtime start", kStarted, QStringLiteral("invoke frm_S_dayReport.btnBigadong_s\n"), QString()},
        {"downtime end", kStarted + QStringLiteral("invoke frm_S_dayReport.btnBigadong_s\n"),
         QStringLiteral("invoke frm_S_dayReport.btnBigadong_e\n"), QString()},
        {"crew", kStarted, QStringLiteral("keypad 3\ntouch frm_S_dayReport.lblJakupsu\n"), QString()},
        {"worker", kStarted + QStringLiteral("touch frm_S_dayReport.lblEmployee_name\ntouch frm_S_employee.ss 2 2\n"),
         QStringLiteral("touch frm_S_employee.cmdSave\n"), QString()},
        {"defects", kStarted + QStringLiteral("keypad 3\ntouch frm_S_dayReport.lblBad_Cnt\ntouch frm_S_badqty.ss 2 7\n"),
         QStringLiteral("touch frm_S_badqty.cmdSave\n"), QString()},
        {"downtime minutes", kStarted + QStringLiteral("keypad 15\ntouch frm_S_dayReport.btnBigadong\ntouch frm_S_bigadong2.ss 1 6\n"),
         QStringLiteral("touch frm_S_bigadong2.cmdSave\n"), QString()},
        {"end and posting", kCounted, QStringLiteral("touch frm_S_dayReport.btnEnd\n"), kDone},
        {"interim save", kCounted, QStringLiteral("invoke frm_S_dayReport.btnMiddle\n"), kDone},
        {"end after an interim save", kReopened, QStringLiteral("touch frm_S_dayReport.btnEnd\n"), kDone},
        {"inspection save", kInspection, QStringLiteral("touch frm_S_jajutest.btn_Savejaju\n"), kDone},
        {"moulding conditions", kStarted + QStringLiteral("open frm_S_test\nkeypad 215\ntouch frm_S_test.lbl_cylinder(0)\n"),
         QStringLiteral("touch frm_S_test.btnSave\n"), kDone},
        // the end posts the lot the operator chose in place of the one the screen assigned
        {"end with a lot chosen by hand", kChosenByHand, QStringLiteral("touch frm_S_dayReport.btnEnd\n"), kDone, {}, true, {},
         [](const Plant &p) { return expect(issuedLots(p), {kNewerLot + QStringLiteral("|10")}); }},
        // the same end of the same component rows as the lot chosen by hand: its clean save only
        {"end with a scanned lot", kScanned, QStringLiteral("touch frm_S_dayReport.btnEnd\n"), kDone, {}, false, {},
         [](const Plant &p) { return expect(issuedLots(p), {kNewerLot + QStringLiteral("|10")}); }, false},
        // the first row's lot link goes (the button is kept hidden: the program's own click)
        {"row cancel", kTwoLotRows, QStringLiteral("invoke frm_S_dayReport.CmdCancel\n"), QString(), {}, false, {},
         [](const Plant &p) {
             return expect(p.rows(QStringLiteral("SELECT lot_no FROM PANLE_S_LOT_HISTORY WHERE H_product_code = 'RM-ABS01'")), {});
         }},
        {"inspection delete", kInspected, QStringLiteral("invoke frm_S_jajutest.btn_deletejaju(0)\n"),
         QStringLiteral("MSG frm_MSG_001: 초중종검사가 삭제되었습니다. -> Command14"), QStringLiteral("answer Yes\n"), true, {},
         [](const Plant &p) {
             return expect(p.rows(QStringLiteral("SELECT count(*) FROM Q_CHOJUNGJONGTEST_RESULT WHERE seq = '%1'").arg(orderSeq())),
                           {QStringLiteral("0")});
         }},
        // a second record of the ended order; the dialog closes and shows nothing
        {"continue-input start", continued(), QStringLiteral("touch frm_MSG_003.Command14\n"), {}, {}, true, {},
         [](const Plant &p) {
             return expect(p.rows(QStringLiteral("SELECT (SELECT end_yn FROM B_JAKUPJISI_MASTER WHERE seq = '%1'),"
                                                 " count(*) FROM P_SANGSAN_MASTER WHERE seq = '%1'").arg(orderSeq())),
                           {QStringLiteral("2|2")});
         }},
        // the procedure no screen calls, run as the program would
        {"temporary-lot delete", kStarted, QStringLiteral("call frm_S_dayReport.lsDeleteTempDB\n"), QString(), {}, true,
         preassignedLots,
         [](const Plant &p) {
             return expect(p.rows(QStringLiteral("SELECT op_seq_sub FROM tempdb.\"##TEMP_REAL_LOT\"")),
                           {QStringLiteral("20000101001001")});
         }},
    };
}

// Whether the touch (the lines after the road's marker `step`) reported the list saved.
bool reports(const Outcome &o, const QString &done, int step = 1)
{
    if (done.isEmpty())
        return false;
    for (const QString &l : o.step(step))
        if (l.startsWith(done))
            return true;
    return false;
}

// The commands a run's touch made when its armed failure was never reached; 0 when it was.
int commandsOf(const Outcome &o)
{
    const QString last = o.lines.value(o.lines.size() - 1);
    if (!last.startsWith(QStringLiteral("FAULT not reached after ")))
        return 0;
    return last.section(QLatin1Char(' '), 4, 4).toInt();
}

// A snapshot with the times of day left out (HHmmss stamps and HH:MM times), for runs whose
// clock ran.
QStringList withoutTimes(QStringList rows)
{
    static const QRegularExpression stamp(QStringLiteral("(?<=\\|)(\\d{6}|\\d\\d:\\d\\d)(?=\\||$)"));
    for (QString &r : rows)
        r.replace(stamp, QStringLiteral("--"));
    return rows;
}

} // namespace

// The three steps run for all lists at once, each run on a plant of its own: the plant at the
// touch and after a clean save (which counts the touch's commands); a failure at each command;
// the link lost at the list's last statement, with and without a second touch.
TEST(FaultLists, EveryListFailedAtEachCommandOrLosingItsLinkLeavesNothingHalfWritten)
{
    struct State
    {
        ListCase c;
        Plant before, clean;
        QStringList atTouch, afterSave;
        int commands = 0;
        std::vector<std::unique_ptr<Plant>> failed;
        int lastBefore = 0;   // the last command whose failure leaves the plant as before: the list's last statement
        Plant once, twice;
    };
    std::vector<std::unique_ptr<State>> states;
    for (const ListCase &c : lists()) {
        states.push_back(std::make_unique<State>());
        states.back()->c = c;
    }
    const auto terminal = [](const QString &script) { return Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"), script}; };

    QList<QPair<const Plant *, Terminal>> refs;
    // every plant of a case gets the case's rows of other programs
    const auto plant = [](State &st, Plant &p) -> Plant & {
        if (st.c.fixture)
            st.c.fixture(p);
        return p;
    };
    for (auto &st : states) {
        refs.append({&plant(*st, st->before), terminal(st->c.road)});
        refs.append({&plant(*st, st->clean), terminal(st->c.road + kMarker + QStringLiteral("fail 100000\n") + st->c.ask + st->c.touch)});
        plant(*st, st->once);
        plant(*st, st->twice);
    }
    const QList<Outcome> refOut = runEach(refs);
    QList<QPair<const Plant *, Terminal>> jobs;
    for (size_t i = 0; i < states.size(); ++i) {
        State &st = *states[i];
        const Outcome &road = refOut[int(2 * i)], &saved = refOut[int(2 * i + 1)];
        st.commands = commandsOf(saved);
        st.atTouch = st.before.snapshot();
        st.afterSave = st.clean.snapshot();
        const QString wrong = st.c.saved ? st.c.saved(st.clean) : QString();
        if (road.status != 0 || st.commands == 0 || st.afterSave == st.atTouch || (!st.c.done.isEmpty() && !reports(saved, st.c.done))
            || !wrong.isEmpty()) {
            ADD_FAILURE() << st.c.name << ": the road or the clean save did not run as it should " << wrong.toStdString() << "\n"
                          << road.text().toStdString() << saved.text().toStdString();
            st.commands = 0;
            continue;
        }
        ++figures().lists;
        if (!st.c.eachCommand)
            st.commands = 0;
        for (int at = 1; at <= st.commands; ++at) {
            st.failed.push_back(std::make_unique<Plant>());
            jobs.append({&plant(st, *st.failed.back()),
                         terminal(st.c.road + kMarker + QStringLiteral("fail %1\n").arg(at) + st.c.ask + st.c.touch)});
        }
    }

    const QList<Outcome> outs = runEach(jobs);
    int next = 0;
    QList<QPair<const Plant *, Terminal>> drops;
    QList<State *> dropped;
    for (auto &stp : states) {
        State &st = *stp;
        SCOPED_TRACE(st.c.name);
        for (int at = 1; at <= st.commands; ++at) {
            SCOPED_TRACE(at);
            const Outcome &o = outs[next++];
            ++figures().positions;
            EXPECT_EQ(commandsOf(o), 0) << "the failure was not reached\n" << o.text().toStdString();
            const QStringList now = st.failed[size_t(at - 1)]->snapshot();
            const bool asBefore = now == st.atTouch;
            const bool asSaved = now == st.afterSave;
            EXPECT_TRUE(asBefore || asSaved) << "half-written after a failure at command " << at << "\n"
                                             << difference(st.atTouch, now).toStdString() << o.text().toStdString();
            figures().lost += !(asBefore || asSaved);
            if (asBefore) {
                st.lastBefore = at;
                EXPECT_FALSE(reports(o, st.c.done)) << "a failed list reported saved\n" << o.text().toStdString();
                figures().lost += reports(o, st.c.done);
            }
        }
        // The saves that stay on their screen after a failure, so that a second touch can save.
        if ((st.c.done != kDone && !st.c.retry) || st.lastBefore == 0)
            continue;
        const QString drop = kMarker + QStringLiteral("drop %1\n").arg(st.lastBefore) + st.c.ask + QStringLiteral("answer Retry\n")
                             + st.c.touch + kMarker;
        // The second run's clock runs, a second on from the road: an end refuses a save stamped
        // with the failed attempt's time, and the start's stamp must not be that time.
        Terminal again = terminal(st.c.road + QStringLiteral("wait 1100\n") + drop + st.c.ask + st.c.touch + kMarker);
        again.still = false;
        drops.append({&st.once, terminal(st.c.road + drop)});
        drops.append({&st.twice, again});
        dropped.append(&st);
    }

    // The link lost at the list's last statement, after the others ran: the logger asks whether
    // to reconnect, Retry connects again, nothing of the list is written, and the operator's
    // second touch saves it whole.
    const QString question = QStringLiteral("MSG Report_NORVA: 데이터베이스와의 접속이 끊여졌습니다.\\n재시도 하시겠습니까? -> Retry");
    const QString connected = QStringLiteral("MSG Report_NORVA: 접속되었습니다. -> OK");
    const QList<Outcome> dropOut = runEach(drops);
    for (int i = 0; i < dropped.size(); ++i) {
        State &st = *dropped[i];
        SCOPED_TRACE(st.c.name);
        SCOPED_TRACE("link lost");
        figures().linkDrops += 2;
        for (const Outcome &o : {dropOut[2 * i], dropOut[2 * i + 1]}) {
            EXPECT_EQ(o.status, 0) << o.text().toStdString();
            EXPECT_TRUE(o.step(1).contains(question)) << o.text().toStdString();
            EXPECT_TRUE(o.step(1).contains(connected)) << o.text().toStdString();
            EXPECT_FALSE(reports(o, st.c.done)) << o.text().toStdString();
        }
        const QStringList half = st.once.snapshot();
        EXPECT_EQ(half, st.atTouch) << "half-written\n" << difference(st.atTouch, half).toStdString();
        figures().lost += half != st.atTouch;
        // the second touch saved it, once and whole
        EXPECT_TRUE(st.c.done.isEmpty() || reports(dropOut[2 * i + 1], st.c.done, 2)) << dropOut[2 * i + 1].text().toStdString();
        const QStringList whole = withoutTimes(st.twice.snapshot()), saved = withoutTimes(st.afterSave);
        EXPECT_EQ(whole, saved) << difference(saved, whole).toStdString();
        figures().lost += whole != saved;
    }
}
