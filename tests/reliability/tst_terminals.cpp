// Eight scripted terminals on one embedded plant at once: registering, starting, ending and
// cancelling orders of one date, two terminals beside each of four machines, so that every start
// is contended by the machine's other terminal and every number of the day by all eight.

#include "terminals.h"
#include "../support/printers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QThread>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace reliability;

namespace {

constexpr int kTerminals = 8;
constexpr int kRounds = 3;

QString fmt(const QStringList &l)
{
    return l.join(QLatin1Char('\n'));
}

// Every balance of both ledgers is the running sum of receipts less issues of its product, rows
// in date then insert order. Returns the first row that breaks it, or "".
QString balanceBreak(const Plant &plant)
{
    for (const char *ledger : {"S_PRODUCT_STORE", "P_PRODUCT_STORE"}) {
        const QStringList all = plant.rows(QStringLiteral("SELECT PRODUCT_CODE, coalesce(IPGO_SU,0) - coalesce(CULGO_SU,0), JEGO_SU, idx"
                                                          " FROM %1 ORDER BY PRODUCT_CODE, REG_DATE, idx")
                                               .arg(QString::fromLatin1(ledger)));
        QString product;
        double balance = 0;
        for (const QString &row : all) {
            const QStringList c = row.split(QLatin1Char('|'));
            if (c[0] != product) {
                product = c[0];
                balance = 0;
            }
            balance += c[1].toDouble();
            if (qAbs(balance - c[2].toDouble()) > 1e-6)
                return QString::fromLatin1(ledger) + QLatin1Char(':') + row + QStringLiteral(" expected ") + QString::number(balance);
        }
    }
    return {};
}

// Orders of the four test machines: "seq|status", in the order the work-order list shows them.
QStringList ordersOf(const Plant &plant, int machine)
{
    return plant.rows(QStringLiteral("SELECT seq, end_yn FROM B_JAKUPJISI_MASTER WHERE equipment_code = '%1'"
                                     " ORDER BY prod_no, seq")
                          .arg(machineCode(machine)));
}

// What one terminal does in a round after registering: start the row, then end it with a count,
// or take it back on the running screen.
enum class Finish { End, Cancel };

struct Plan
{
    int terminal = 0;
    int startRow = 0;      // the list row both terminals of the machine start
    int deleteRow = 0;     // a not-started row this terminal deletes first (0: none)
    Finish finish = Finish::End;
    int good = 0;
    int defectRow = 1;     // the defect code (row of the defect dialog) entered, first 1 then `bad`
    int bad = 0;
    int minutes = 0;       // downtime of the machine's first downtime code
};

QString scriptOf(const Plan &p)
{
    QString s = openList();
    // register an order of the machine's first or second product
    s += QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\n"
                        "touch frm_S_Jakup.ss %1 2\n"
                        "touch frm_S_Jakup.cmdSave\n")
             .arg(1 + p.terminal % 2);
    s += kMarker;   // step 1: the deletion
    s += chooseMachine();
    if (p.deleteRow) {
        s += QStringLiteral("touch frm_S_jakupjisi_list.ss %1 1\n"
                            "touch frm_S_jakupjisi_list.btnCancel\n")
                 .arg(p.deleteRow);
        s += chooseMachine();
    }
    s += kMarker;   // step 2: the start
    s += QStringLiteral("touch frm_S_jakupjisi_list.ss %1 1\n"
                        "touch frm_S_jakupjisi_list.btnStart\n"
                        "show frm_S_dayReport.lblseq\n"
                        "show frm_S_dayReport.lblOp_seq_sub\n")
             .arg(p.startRow);
    s += kMarker;   // step 3: defects entered, then corrected, and downtime minutes
    s += QStringLiteral("keypad 1\ntouch frm_S_dayReport.lblBad_Cnt\ntouch frm_S_badqty.ss %1 7\ntouch frm_S_badqty.cmdSave\n"
                        "keypad %2\ntouch frm_S_dayReport.lblBad_Cnt\ntouch frm_S_badqty.ss %1 7\ntouch frm_S_badqty.cmdSave\n"
                        "show frm_S_dayReport.lblBad_Cnt\n"
                        "keypad %3\ntouch frm_S_dayReport.btnBigadong\ntouch frm_S_bigadong2.ss 1 6\ntouch frm_S_bigadong2.cmdSave\n")
             .arg(p.defectRow)
             .arg(p.bad)
             .arg(p.minutes);
    s += kMarker;   // step 4: the end or the cancel (only the terminal that started runs it)
    if (p.finish == Finish::End) {
        s += QStringLiteral("keypad %1\n"
                            "touch frm_S_dayReport.lblOk_Cnt\n"
                            "touch frm_S_dayReport.btnEnd\n")
                 .arg(p.good);
    } else {
        s += QStringLiteral("answer Yes\n"
                            "touch frm_S_dayReport.btnCancel\n");
    }
    s += kMarker;
    return s;
}

QString shown(const QStringList &lines, const QString &control)
{
    const QString prefix = QStringLiteral("frm_S_dayReport.") + control + QLatin1Char('=');
    for (const QString &l : lines)
        if (l.startsWith(prefix))
            return l.mid(prefix.size());
    return {};
}

} // namespace

TEST(Terminals, EightAtOnceStartEndAndCancelOrdersOfOneDate)
{
    Plant plant;
    ASSERT_EQ(balanceBreak(plant), QString()) << "the demo plant's ledgers";
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    figures().terminals = qMax(figures().terminals, kTerminals);

    // Two orders per machine to begin with, registered by all eight at once.
    {
        QList<Terminal> ts;
        for (int t = 0; t < kTerminals; ++t)
            ts << Terminal{machineAddress(t / 2), QStringLiteral("nv00%1").arg(t % 7 + 1),
                           openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\ntouch frm_S_Jakup.ss 1 2\n"
                                                       "touch frm_S_Jakup.cmdSave\n")};
        const QList<Outcome> out = runAll(plant, ts);
        for (int t = 0; t < kTerminals; ++t) {
            EXPECT_EQ(out[t].status, 0) << out[t].text().toStdString();
            EXPECT_TRUE(out[t].has(kSaved)) << out[t].text().toStdString();
            ++figures().operations;
            figures().operationsSaved += out[t].has(kSaved);
        }
        for (int m = 0; m < 4; ++m)
            ASSERT_EQ(ordersOf(plant, m).size(), 2) << fmt(ordersOf(plant, m)).toStdString();
    }

    int registered = 2 * 4, deleted = 0;
    QMap<QString, int> endedGood;   // record key -> good count reported saved
    QMap<QString, Plan> entered;    // record key -> the plan whose defects and downtime were entered and ended
    int cancelled = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QList<Plan> plans;
        for (int t = 0; t < kTerminals; ++t) {
            const QStringList orders = ordersOf(plant, t / 2);
            Plan p;
            p.terminal = t;
            for (int r = 0; r < orders.size(); ++r)
                if (orders[r].endsWith(QLatin1String("|1")) && !p.startRow)
                    p.startRow = r + 1;
            ASSERT_GT(p.startRow, 0) << fmt(orders).toStdString();
            // the first terminal of each machine deletes the last order not started, when it lies
            // behind the one both start
            if (t % 2 == 0 && round % 2 == 1) {
                for (int r = int(orders.size()) - 1; r >= p.startRow; --r)
                    if (orders[r].endsWith(QLatin1String("|1"))) {
                        p.deleteRow = r + 1;
                        break;
                    }
            }
            p.finish = (t / 2 + round) % 2 == 0 ? Finish::End : Finish::Cancel;
            p.good = 10 + t + round;
            p.defectRow = 1 + (t + round) % 3;
            p.bad = 2 + t % 3;
            p.minutes = 5 + t + round;
            plans << p;
        }
        QList<Terminal> ts;
        for (const Plan &p : plans)
            ts << Terminal{machineAddress(p.terminal / 2), QStringLiteral("nv00%1").arg(p.terminal % 7 + 1), scriptOf(p)};
        const QList<Outcome> out = runAll(plant, ts);

        QMap<QString, QStringList> startedBy;   // order -> terminals whose start went through
        for (int t = 0; t < kTerminals; ++t) {
            const Outcome &o = out[t];
            const std::string why = QStringLiteral("terminal %1\n").arg(t).toStdString() + o.text().toStdString();
            // the registration
            ++figures().operations;
            const bool reg = o.step(0).contains(kSaved);
            figures().operationsSaved += reg;
            figures().operationsFailed += !reg;
            EXPECT_TRUE(reg) << why;
            registered += reg;
            // the deletion
            if (plans[t].deleteRow) {
                ++figures().operations;
                const bool del = o.step(1).contains(QStringLiteral("MSG frm_MSG_001: 작업취소가 완료되었습니다. -> Command14"));
                EXPECT_TRUE(del) << why;
                figures().operationsSaved += del;
                deleted += del;
            }
            // the start: through, or refused with the list's message while the other terminal has it
            ++figures().operations;
            const QString seq = shown(o.step(2), QStringLiteral("lblseq"));
            const QString record = shown(o.step(2), QStringLiteral("lblOp_seq_sub"));
            if (seq.isEmpty()) {
                ++figures().operationsRefused;
                EXPECT_EQ(o.status, 2) << why;
                const QStringList refusal = o.step(2);
                ASSERT_FALSE(refusal.isEmpty()) << why;
                EXPECT_TRUE(refusal.first().startsWith(QStringLiteral("MSG frm_MSG_001: "))) << why;
                EXPECT_TRUE(o.lines.last().contains(QRegularExpression(QStringLiteral("^ERR \\d+: frm_S_dayReport is not (open|shown)$"))))
                    << why;
                continue;
            }
            ++figures().operationsSaved;
            EXPECT_EQ(o.status, 0) << why;
            EXPECT_TRUE(record.startsWith(today)) << why;
            startedBy[seq] << QString::number(t);
            // the defects (entered and corrected) and the downtime: no failure shown, the
            // running screen's defect count the corrected entry's
            figures().operations += 3;
            const QStringList entries = o.step(3);
            const bool failed = std::any_of(entries.begin(), entries.end(), [](const QString &l) {
                return l.startsWith(QLatin1String("MSG Report_NORVA:")) || l.contains(QStringLiteral("실패"));
            });
            const bool badShown = entries.contains(QStringLiteral("frm_S_dayReport.lblBad_Cnt=%1").arg(plans[t].bad));
            EXPECT_FALSE(failed) << why;
            EXPECT_TRUE(badShown) << why;
            figures().operationsSaved += failed ? 0 : 3;
            figures().operationsFailed += failed ? 3 : 0;
            // the end or the cancel
            ++figures().operations;
            const QStringList fin = o.step(4);
            if (plans[t].finish == Finish::End) {
                const bool saved = fin.contains(kSaved);
                EXPECT_TRUE(saved) << why;
                figures().operationsSaved += saved;
                figures().operationsFailed += !saved;
                if (saved) {
                    endedGood[record] = plans[t].good;
                    entered[record] = plans[t];
                }
            } else {
                const bool saved = fin.contains(QStringLiteral("MSG frm_MSG_001: 작업취소가 완료되었습니다. -> Command14"));
                EXPECT_TRUE(saved) << why;
                figures().operationsSaved += saved;
                figures().operationsFailed += !saved;
                cancelled += saved;
            }
        }
        // An order runs once at a time: a second start of it in the round is only possible after the
        // first run was taken back (an end finishes it for good).
        for (auto it = startedBy.begin(); it != startedBy.end(); ++it) {
            const QStringList &by = it.value();
            bool cancelledOne = false;
            for (const QString &t : by)
                cancelledOne = cancelledOne || plans[t.toInt()].finish == Finish::Cancel;
            EXPECT_TRUE(by.size() == 1 || (by.size() == 2 && cancelledOne))
                << "order " << it.key().toStdString() << " started by terminals " << by.join(u',').toStdString();
        }
        // each machine's first order went through
        EXPECT_EQ(startedBy.size(), 4) << QStringList(startedBy.keys()).join(u' ').toStdString();
        // at most one running order per machine, and none left running
        EXPECT_EQ(plant.rows(QStringLiteral("SELECT equipment_code FROM B_JAKUPJISI_MASTER WHERE end_yn = '2' AND equipment_code LIKE 'T_'")),
                  QStringList());
    }

    // No twin keys.
    for (const char *sql : {"SELECT seq FROM B_JAKUPJISI_MASTER GROUP BY seq HAVING count(*) > 1",
                            "SELECT prod_no FROM B_JAKUPJISI_MASTER GROUP BY prod_no HAVING count(*) > 1",
                            "SELECT op_seq_sub FROM P_SANGSAN_MASTER GROUP BY op_seq_sub HAVING count(*) > 1",
                            "SELECT op_seq FROM P_SANGSAN_MASTER GROUP BY op_seq HAVING count(*) > 1"})
        EXPECT_EQ(plant.rows(QString::fromLatin1(sql)), QStringList()) << sql;
    // Every order reported registered is there, less those reported deleted.
    const int orders = plant.value(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE equipment_code LIKE 'T_'")).toInt();
    EXPECT_EQ(orders, registered - deleted);
    figures().lost += qAbs(orders - (registered - deleted));
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(endedGood.size(), 0);
    // Every end reported saved is posted with its count, its order finished.
    for (auto it = endedGood.begin(); it != endedGood.end(); ++it) {
        const QString row = plant.value(QStringLiteral("SELECT s.Qty, j.end_yn FROM P_SANGSAN_MASTER s JOIN B_JAKUPJISI_MASTER j ON j.seq = s.seq"
                                                       " WHERE s.op_seq_sub = '%1'")
                                            .arg(it.key()));
        EXPECT_EQ(row, QStringLiteral("%1|3").arg(it.value())) << it.key().toStdString();
        figures().lost += row != QStringLiteral("%1|3").arg(it.value());
    }
    // Every defect and downtime entry reported saved is there once, its last value, and the
    // record's defect total is its entries' sum; a record taken back took its entries with it.
    for (auto it = entered.begin(); it != entered.end(); ++it) {
        const QString key = it.key();
        const Plan &p = it.value();
        const QString defects = plant.value(QStringLiteral("SELECT count(*), sum(Bad_Qty), (SELECT Bad_Qty FROM P_SANGSAN_MASTER WHERE op_seq_sub = '%1')"
                                                           " FROM P_BADQTY WHERE op_seq_sub = '%1'").arg(key));
        const QString downtime = plant.value(QStringLiteral("SELECT count(*), sum(Min) FROM P_BIGADONG WHERE op_seq_sub = '%1'").arg(key));
        EXPECT_EQ(defects, QStringLiteral("1|%1|%1").arg(p.bad)) << key.toStdString();
        EXPECT_EQ(downtime, QStringLiteral("1|%1").arg(p.minutes)) << key.toStdString();
        figures().lost += (defects != QStringLiteral("1|%1|%1").arg(p.bad)) + (downtime != QStringLiteral("1|%1").arg(p.minutes));
    }
    for (const char *table : {"P_BADQTY", "P_BIGADONG"})
        EXPECT_EQ(plant.rows(QStringLiteral("SELECT e.op_seq_sub FROM %1 e WHERE e.EquipMent_Code LIKE 'T_' AND NOT EXISTS"
                                            " (SELECT 1 FROM P_SANGSAN_MASTER s WHERE s.op_seq_sub = e.op_seq_sub)")
                                 .arg(QString::fromLatin1(table))),
                  QStringList())
            << table;
    EXPECT_EQ(plant.value(QStringLiteral("SELECT sum(Bad_Qty) FROM P_SANGSAN_MASTER WHERE equipment_code LIKE 'T_'")),
              plant.value(QStringLiteral("SELECT sum(Bad_Qty) FROM P_BADQTY WHERE EquipMent_Code LIKE 'T_'")));

    // Each order of the test machines has a record exactly when it was started and not taken back.
    EXPECT_EQ(plant.rows(QStringLiteral("SELECT j.seq, j.end_yn, count(s.op_seq_sub) FROM B_JAKUPJISI_MASTER j"
                                        " LEFT JOIN P_SANGSAN_MASTER s ON s.seq = j.seq WHERE j.equipment_code LIKE 'T_'"
                                        " GROUP BY j.seq, j.end_yn HAVING count(s.op_seq_sub) <> CASE WHEN j.end_yn = '3' THEN 1 ELSE 0 END")),
              QStringList());
    EXPECT_EQ(int(plant.value(QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE end_yn = '3' AND equipment_code LIKE 'T_'")).toInt()),
              int(endedGood.size()));
    // The ledgers balance, and each lot-history row belongs to a posted record.
    EXPECT_EQ(balanceBreak(plant), QString());
    EXPECT_EQ(plant.rows(QStringLiteral("SELECT h.ipgo_no_sub, h.culgo_lot_no FROM S_LOT_HISTORY h WHERE NOT EXISTS ("
                                        " SELECT 1 FROM P_SANGSAN_MASTER s JOIN B_JAKUPJISI_MASTER j ON j.seq = s.seq"
                                        " WHERE s.op_seq_sub = h.ipgo_no_sub AND j.end_yn IN ('2','3'))")),
              QStringList());
    EXPECT_GT(plant.value(QStringLiteral("SELECT count(*) FROM S_LOT_HISTORY h JOIN P_SANGSAN_MASTER s ON s.op_seq_sub = h.ipgo_no_sub"
                                         " WHERE s.equipment_code LIKE 'T_'"))
                  .toInt(),
              0)
        << "the ends consumed lots";
}

// Many writers meeting a lock that another program holds: with the client's own time-out every
// save waits and then goes through; with a time-out shorter than the hold each one reports the
// failure and writes nothing, and the next touch after the lock is gone saves.
TEST(Terminals, SavesThatMeetAHeldLockWaitOrReportTheTimeOut)
{
    constexpr int kEach = 2;
    QString twice = openList();
    for (int i = 0; i < kEach; ++i)
        twice += QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\ntouch frm_S_Jakup.ss 1 2\ntouch frm_S_Jakup.cmdSave\n");
    const QString countOrders = QStringLiteral("SELECT count(*) FROM B_JAKUPJISI_MASTER WHERE equipment_code LIKE 'T_'");
    figures().terminals = qMax(figures().terminals, kTerminals);

    {
        SCOPED_TRACE("waiting");
        Plant plant;
        WriteLock lock(plant);
        QList<Terminal> ts;
        for (int t = 0; t < kTerminals; ++t)
            ts << Terminal{machineAddress(t / 2), QStringLiteral("nv00%1").arg(t % 7 + 1), twice};
        Running running(plant, ts);
        QThread::msleep(2000);   // every terminal meets the lock with its first save
        EXPECT_EQ(plant.value(countOrders), QStringLiteral("0"));
        lock.release();
        const QList<Outcome> out = running.wait();
        int saved = 0;
        for (const Outcome &o : out) {
            EXPECT_EQ(o.status, 0) << o.text().toStdString();
            EXPECT_EQ(o.lines.count(kSaved), kEach) << o.text().toStdString();
            saved += int(o.lines.count(kSaved));
            figures().operations += kEach;
            figures().operationsSaved += int(o.lines.count(kSaved));
        }
        figures().waited += saved;
        EXPECT_EQ(plant.value(countOrders).toInt(), saved);
        figures().lost += qAbs(plant.value(countOrders).toInt() - saved);
        EXPECT_EQ(plant.rows(QStringLiteral("SELECT prod_no FROM B_JAKUPJISI_MASTER GROUP BY prod_no HAVING count(*) > 1")), QStringList());
    }
    {
        SCOPED_TRACE("timing out");
        Plant plant;
        WriteLock lock(plant);
        QList<Terminal> ts;
        for (int t = 0; t < kTerminals; ++t) {
            Terminal term{machineAddress(t / 2), QStringLiteral("nv00%1").arg(t % 7 + 1),
                          openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\ntouch frm_S_Jakup.ss 1 2\n"
                                                      "touch frm_S_Jakup.cmdSave\n")};
            term.timeout = 1;
            ts << term;
        }
        const QList<Outcome> out = runAll(plant, ts);   // the lock outlasts every time-out
        lock.release();
        for (const Outcome &o : out) {
            EXPECT_EQ(o.status, 0) << o.text().toStdString();
            EXPECT_FALSE(o.has(kSaved)) << o.text().toStdString();
            EXPECT_TRUE(o.has(QStringLiteral("MSG frm_MSG_001: 저장 실패 -> Command14"))) << o.text().toStdString();
            ++figures().operations;
            ++figures().operationsFailed;
            figures().timedOut += !o.has(kSaved);
            figures().lost += o.has(kSaved);
        }
        EXPECT_EQ(plant.value(countOrders), QStringLiteral("0"));
        // the lock gone, the same touches save
        const QList<Outcome> again = runAll(plant, ts);
        for (const Outcome &o : again)
            EXPECT_TRUE(o.has(kSaved)) << o.text().toStdString();
        EXPECT_EQ(plant.value(countOrders), QString::number(kTerminals));
    }
}

// Both terminals of one machine start two different orders while another program holds the
// write lock: both pass the list's check that the machine is free before either writes, and the
// start itself must then refuse the second.
TEST(Terminals, TwoOrdersStartedOnOneMachineAtOnceRunOneOfThem)
{
    Plant plant;
    for (int i = 1; i <= 2; ++i) {
        const Outcome reg = runOne(plant, Terminal{machineAddress(0), QStringLiteral("nv001"),
                                                   openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\n"
                                                                               "touch frm_S_Jakup.ss %1 2\ntouch frm_S_Jakup.cmdSave\n")
                                                                    .arg(i)});
        ASSERT_TRUE(reg.has(kSaved)) << reg.text().toStdString();
    }
    QList<Terminal> ts;
    for (int row = 1; row <= 2; ++row)
        ts << Terminal{machineAddress(0), QStringLiteral("nv00%1").arg(row),
                       openList() + QStringLiteral("touch frm_S_jakupjisi_list.ss %1 1\ntouch frm_S_jakupjisi_list.btnStart\n"
                                                   "show frm_S_dayReport.lblseq\n")
                                        .arg(row)};
    WriteLock lock(plant);
    Running running(plant, ts);
    QThread::msleep(2500);   // both have checked the machine and wait to write
    lock.release();
    const QList<Outcome> out = running.wait();
    int started = 0;
    for (const Outcome &o : out) {
        ++figures().operations;
        if (o.status == 0) {
            ++started;
            ++figures().operationsSaved;
        } else {
            ++figures().operationsRefused;
            EXPECT_TRUE(o.has(QStringLiteral("MSG frm_MSG_001: 이미 가동중인 설비입니다. -> Command14"))) << o.text().toStdString();
        }
    }
    EXPECT_EQ(started, 1) << out[0].text().toStdString() << out[1].text().toStdString();
    EXPECT_EQ(plant.rows(QStringLiteral("SELECT seq FROM B_JAKUPJISI_MASTER WHERE equipment_code = 'T1' AND end_yn = '2'")).size(), 1);
    EXPECT_EQ(plant.value(QStringLiteral("SELECT count(*) FROM P_SANGSAN_MASTER WHERE equipment_code = 'T1'")), QStringLiteral("1"));
}

// A further record of an ended order (the continue-input question), numbered while another
// terminal holds the write lock and commits a record of the same number: the continue finds the
// number taken, draws again and starts; a taken number is no refusal of a finished order.
TEST(Terminals, AContinuedOrderThatMeetsATakenRecordNumberDrawsAgain)
{
    Plant plant;
    const Outcome ended = runOne(plant, Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"),
                                                 openList() + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 1\ntouch frm_S_jakupjisi_list.btnStart\n"
                                                                             "keypad 5\ntouch frm_S_dayReport.lblOk_Cnt\ntouch frm_S_dayReport.btnEnd\n")});
    ASSERT_TRUE(ended.has(kSaved)) << ended.text().toStdString();
    const QString seq = plant.value(QStringLiteral("SELECT seq FROM B_JAKUPJISI_MASTER WHERE equipment_code = 'F1'"));
    const QString endedKey = plant.value(QStringLiteral("SELECT Op_Seq_sub FROM P_SANGSAN_MASTER WHERE Seq = '%1'").arg(seq));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString taken = QString::number(plant.value(QStringLiteral("SELECT max(Op_Seq) FROM P_SANGSAN_MASTER WHERE Op_Seq LIKE '%1%'").arg(day))
                                              .toLongLong() + 1);
    // the dialog opens before the lock; its touch comes while the lock is held
    Running running(plant, {Terminal{machineAddress(kFaultMachine), QStringLiteral("nv002"),
                                     QStringLiteral("open frm_MSG_003\nset frm_MSG_003.lblseq %1\nshow frm_MSG_003.lblseq\nwait 1000\n"
                                                    "touch frm_MSG_003.Command14\n")
                                         .arg(seq)}});
    ASSERT_TRUE(running.waitForLine(0, QStringLiteral("frm_MSG_003.lblseq=") + seq));
    {
        WriteLock lock(plant);
        lock.exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Equipment_Code, Sdate)"
                                 " VALUES ('X', 'X', '%1', '%2', 'T1', '%3')")
                      .arg(taken, taken + QStringLiteral("001"), QDate::currentDate().toString(Qt::ISODate)));
        QThread::msleep(3000);   // the continue has drawn that number and waits to write
    }
    const Outcome o = running.wait().value(0);
    ++figures().operations;
    // the newest record of the order: the continue's (the dialog closes and shows nothing)
    const QString newest = plant.value(QStringLiteral("SELECT Op_Seq_sub FROM P_SANGSAN_MASTER WHERE Seq = '%1' ORDER BY idx DESC").arg(seq));
    const QString key = newest == endedKey ? QString() : newest;
    figures().operationsSaved += !key.isEmpty();
    figures().operationsFailed += key.isEmpty();
    EXPECT_EQ(o.status, 0) << o.text().toStdString();
    EXPECT_EQ(key, QString::number(taken.toLongLong() + 1) + QStringLiteral("001")) << o.text().toStdString();
    EXPECT_EQ(plant.value(QStringLiteral("SELECT end_yn, count(*) FROM B_JAKUPJISI_MASTER j JOIN P_SANGSAN_MASTER s ON s.seq = j.seq"
                                         " WHERE j.seq = '%1' GROUP BY end_yn").arg(seq)),
              QStringLiteral("2|2"));
}

namespace {

// Terminals ending at once records whose component draws on one lot smaller than each one's need:
// every terminal's grid assigned that lot before any end; the ends then meet in their transactions.
void endAtOnceOnOneLot(int terminals)
{
    SCOPED_TRACE(terminals);
    Plant plant;
    const QDate today = QDate::currentDate();
    QString sql;
    QList<Terminal> starts, ends;
    for (int t = 0; t < terminals; ++t) {
        const QString code = QStringLiteral("L%1").arg(t + 1), ip = QStringLiteral("10.28.2.%1").arg(t + 1);
        sql += QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address, process_code, img_ip, Monitor)"
                              " SELECT '%1', '경합 사출기 %2', '%3', '%3', 'P10', img_ip, '1' FROM B_EQUIPMENT WHERE equipment_code = 'M02';"
                              "INSERT INTO B_EQUIPMENT_TIME (equipment_code, process_code, product_code) VALUES ('%1', 'P10', 'SF-400');"
                              "INSERT INTO REAL_TIME (equipment_code, bigadong, work_time) VALUES ('%1', 'FALSE', '');")
                   .arg(code)
                   .arg(t + 1)
                   .arg(ip);
        starts << Terminal{ip, QStringLiteral("nv00%1").arg(t % 7 + 1),
                           openList() + QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\ntouch frm_S_Jakup.ss 1 2\ntouch frm_S_Jakup.cmdSave\n")
                               + chooseMachine()
                               + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 1\ntouch frm_S_jakupjisi_list.btnStart\n"
                                                "show frm_S_dayReport.lblOp_seq_sub\n")};
        ends << Terminal{ip, QStringLiteral("nv00%1").arg(t % 7 + 1),
                         openList() + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 3\ntouch frm_S_jakupjisi_list.btnDayReport\n"
                                                     "keypad 50\ntouch frm_S_dayReport.lblOk_Cnt\n"
                                                     "grid frm_S_dayReport.ss\nshow frm_S_dayReport.lblJakup_Cnt\n"
                                                     "touch frm_S_dayReport.btnEnd\n")};
    }
    // the resin of SF-400 (0.65 a piece, 32 for the 50 pieces of each end) in two lots: the
    // first of 20, the next of 30
    sql += QStringLiteral("DELETE FROM S_PRODUCT_STORE WHERE PRODUCT_CODE = 'RM-ABS01';"
                          "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE) VALUES"
                          " ('RM-ABS01', 20, '자재입고', 'ABS-L1', 20, '%1'), ('RM-ABS01', 30, '자재입고', 'ABS-L2', 50, '%2');")
               .arg(today.addDays(-2).toString(Qt::ISODate), today.addDays(-1).toString(Qt::ISODate));
    plant.exec(sql);

    QStringList keys;
    for (const Outcome &o : runAll(plant, starts)) {
        const QString key = shown(o.lines, QStringLiteral("lblOp_seq_sub"));
        ASSERT_FALSE(key.isEmpty()) << o.text().toStdString();
        keys << key;
    }

    int saved = 0;
    {
        WriteLock lock(plant);
        Running running(plant, ends);
        for (int t = 0; t < terminals; ++t)
            ASSERT_TRUE(running.waitForLine(t, QStringLiteral("frm_S_dayReport.lblJakup_Cnt=50"))) << t;
        QThread::msleep(500);   // each has touched the end and waits for the write lock
        lock.release();
        for (const Outcome &o : running.wait()) {
            EXPECT_EQ(o.status, 0) << o.text().toStdString();
            EXPECT_TRUE(o.has(kSaved)) << o.text().toStdString();
            saved += o.has(kSaved);
        }
    }

    // no real lot below zero, first in first out
    const QStringList stock = plant.rows(QStringLiteral("SELECT lot_no, sum(coalesce(IPGO_SU,0)) - sum(coalesce(CULGO_SU,0)) FROM S_PRODUCT_STORE"
                                                        " WHERE PRODUCT_CODE = 'RM-ABS01' GROUP BY lot_no ORDER BY lot_no"));
    int belowZero = 0;
    QMap<QString, double> left;
    for (const QString &row : stock) {
        const QString lot = row.section(u'|', 0, 0);
        left[lot] = row.section(u'|', 1).toDouble();
        if (lot != QStringLiteral("0") && left[lot] < 0)
            ++belowZero;
    }
    EXPECT_EQ(belowZero, 0) << fmt(stock).toStdString();
    const double fromNoLot = -left.value(QStringLiteral("0"));
    EXPECT_EQ(left.value(QStringLiteral("ABS-L1")), 0) << fmt(stock).toStdString();
    EXPECT_EQ(left.value(QStringLiteral("ABS-L2")), qMax(0, 50 - 32 * terminals)) << fmt(stock).toStdString();
    EXPECT_EQ(fromNoLot, qMax(0, 32 * terminals - 50)) << fmt(stock).toStdString();

    // each record's issues are its pieces times the usage, and its lot history names those lots
    int off = 0;
    for (const QString &key : keys) {
        const QString issued = plant.value(QStringLiteral("SELECT sum(CULGO_SU) FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '%1'"
                                                          " AND CULGO_TYPE = '재공품소모' AND PRODUCT_CODE = 'RM-ABS01'").arg(key));
        EXPECT_EQ(issued, QStringLiteral("32")) << key.toStdString();
        const QStringList issues = plant.rows(QStringLiteral("SELECT PRODUCT_CODE, lot_no FROM S_PRODUCT_STORE WHERE CULGO_NO_SUB = '%1'"
                                                             " AND CULGO_TYPE = '재공품소모' ORDER BY PRODUCT_CODE, lot_no").arg(key));
        const QStringList history = plant.rows(QStringLiteral("SELECT culgo_product_code, culgo_lot_no FROM S_LOT_HISTORY"
                                                              " WHERE ipgo_no_sub = '%1' ORDER BY culgo_product_code, culgo_lot_no").arg(key));
        EXPECT_EQ(history, issues) << key.toStdString();
        off += issued != QStringLiteral("32") || history != issues;
    }
    EXPECT_EQ(balanceBreak(plant), QString());

    figures().terminals = qMax(figures().terminals, terminals);
    figures().operations += terminals;
    figures().operationsSaved += saved;
    figures().operationsFailed += terminals - saved;
    figures().lost += belowZero + off;
    std::printf("one lot drawn by %d terminals at once: %d ends tried, %d saved, %d lots below zero, %d records off their need\n",
                terminals, terminals, saved, belowZero, off);
}

} // namespace

TEST(Terminals, EndsAtOnceOnALotSmallerThanTheirNeedsDrawItOnceInOrder)
{
    endAtOnceOnOneLot(2);
    endAtOnceOnOneLot(8);
}
