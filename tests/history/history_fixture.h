/*
 * Gives each history test the same small plant on a fixed clock. SetUp fixes the clock at 10:30 on
 * the fixed day, opens the shared database, seeds master rows whose M01 and M02 rows carry this
 * PC's address, and registers the openers; TearDown undoes this. The helpers chain one key: order
 * returns a 14-character key, record stores it as both Seq and Op_Seq_sub, and defect and downtime
 * attach their rows to it. column, shownProcesses and log read back what the screens showed and
 * logged.
 */
#pragma once

// A small plant for the history screens and the picture loader: three processes, two pieces of
// equipment of this PC (M01 shows its pictures here), one of another PC, products with and
// without their car model and product type, on a fixed day. The screens run offscreen on the
// embedded database through the shared connection.

#include "../support/shared_db.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "history/history_frame.h"
#include "platform/db/connection.h"
#include "platform/forms/msgbox.h"
#include "testkit.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/neighbours.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

namespace history_test {

// QDate(2024, 3, 15) gives "2024-03-15", the form each date column here is written in.
inline QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed before any screen exists, so screens that read it see 2024-03-15
        // 10:30:00.
        platform::Clock::setFixed(QDateTime(today, QTime(10, 30, 0)));
        plant.create(QStringLiteral("MES_NORVA"), true);
        // A fatal assertion in SetUp skips the test body, but TearDown still runs and closes what
        // was opened.
        ASSERT_TRUE(testing_support::openShared(plant));
        // M01 and M02 get this address below and so count as this PC's equipment; X01, at another
        // address, does not. An empty address would make every piece of equipment look foreign.
        ip = ModIP::gfGetIPAddress();
        ASSERT_FALSE(ip.isEmpty());
        // FG2 names car C9 and FG3 names type T9, neither of which has a row, so the lists can be
        // checked for products that lack either.
        exec(QStringLiteral(
                 "INSERT INTO B_PROCESS VALUES ('P10','사출'),('P20','조립'),('P30','검사');"
                 "INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, img_ip, Monitor) VALUES"
                 " ('M01','사출기 1호기','%1','%1','2'),('M02','사출기 2호기','%1','%1','1'),"
                 " ('X01','남의 설비','10.9.9.9','10.9.9.9','2');"
                 "INSERT INTO B_CAR VALUES ('C1','세단');"
                 "INSERT INTO B_PRODUCT_TYPE VALUES ('T1');"
                 "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, car_code, product_type_code)"
                 " VALUES ('FG1','82305-N1000','A','도어트림 LH','C1','T1'),"
                 " ('FG2','82305-N2000','A','차종없음','C9','T1'),"
                 " ('FG3','82305-N3000','A','유형없음','C1','T9');"
                 "INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('E01','김작업');"
                 "INSERT INTO B_PROCESSBAD VALUES ('B01','찍힘'),('B02','미성형');"
                 "INSERT INTO B_BIGADONG VALUES ('D01','금형교체');")
                 .arg(ip));
        forms::testkit::useDesignDisplay();
        history::registerOpeners();
    }

    void TearDown() override
    {
        // The recorder answers every box, so none blocks a test. Any box seen fails the test here
        // unless the test set boxesExpected.
        if (!boxesExpected && boxes) {
            EXPECT_EQ(boxes->texts(), QStringList()) << "no message box unless the test expects one";
        }
        // Screens go before the shared connection closes. The program folder and clock are reset
        // so the next test starts from defaults.
        forms::destroyAllScreens();
        production::resetNeighbours();
        testing_support::closeShared();
        platform::setProgramFolder(QString());
        platform::Clock::reset();
    }

    // Values are pasted into the text, so a quote inside a value must already be doubled by the
    // caller.
    void exec(const QString &sqliteSql) { plant.exec(QStringLiteral("MES_NORVA"), sqliteSql); }

    // A work order "<yyyymmdd><no>001" of `day`; `endYn` '2' is running.
    QString order(const QString &no, const QDate &day, const QString &endYn, const QString &equipment = QStringLiteral("M01"),
                  const QString &process = QStringLiteral("P10"), const QString &pumbun = QStringLiteral("82305-N1000"),
                  const QString &realJakup = QStringLiteral("1"))
    {
        // For no "001" on 2024-03-15, prodNo is 20240315001 (11 characters) and seq is
        // 20240315001001, whose left(11) gives prodNo back.
        const QString prodNo = day.toString(QStringLiteral("yyyyMMdd")) + no;
        const QString seq = prodNo + QStringLiteral("001");
        exec(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code,"
                            " product_code, pumbun, order_qty, end_yn, Real_Jakup)"
                            " VALUES ('%1','%2','%3','%4','%5','FG1','%6',100,'%7','%8')")
                 .arg(prodNo, seq, process, ymd(day), equipment, pumbun, endYn, realJakup));
        return seq;
    }

    // A production record of an order; its key is the order's key.
    QString record(const QString &seq, const QDate &day, int qty, int bad, const QString &process = QStringLiteral("P10"),
                   const QString &equipment = QStringLiteral("M01"), const QString &product = QStringLiteral("FG1"),
                   const QString &employee = QStringLiteral("E01"))
    {
        // The chained arg calls fill %1 to %6, then %7 and %8 with the quantities, then %9 and
        // %10. %2 appears twice, so Seq and Op_Seq_sub share the key, and %9 twice, so both dates
        // take `day`.
        exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,"
                            " Product_Code, JisiQty, Qty, Bad_Qty, JISI_DATE, jakup_Date, employee_No, Edate)"
                            " VALUES ('%1','%2','%3','%2','%4','%5','%6',100,%7,%8,'%9','%9','%10','')")
                 .arg(seq.left(11), seq, seq.left(11), process, equipment, product)
                 .arg(qty)
                 .arg(bad)
                 .arg(ymd(day), employee));
        return seq;
    }

    // Op_seq is the key's first 11 characters, as in record. The process belongs to the defect row
    // and may differ from the record's.
    void defect(const QString &opSeqSub, const QString &code, int qty, const QString &process = QStringLiteral("P10"))
    {
        exec(QStringLiteral("INSERT INTO P_BADQTY (Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code, Bigo)"
                            " VALUES ('%1','%2','%3',%4,'%5','')")
                 .arg(opSeqSub.left(11), opSeqSub, code)
                 .arg(qty)
                 .arg(process));
    }

    // `minutes` empty: an open entry.
    void downtime(const QString &opSeqSub, const QString &code, const QDate &day, const QString &minutes,
                  const QString &equipment = QStringLiteral("M01"))
    {
        // An empty `minutes` is written as SQL NULL, not as an empty literal.
        exec(QStringLiteral("INSERT INTO P_BIGADONG (Op_seq, Op_seq_sub, Bigadong_Code, Min, EquipMent_Code, Biga_date)"
                            " VALUES ('%1','%2','%3',%4,'%5','%6')")
                 .arg(opSeqSub.left(11), opSeqSub, code, minutes.isEmpty() ? QStringLiteral("NULL") : minutes, equipment,
                      ymd(day)));
    }

    QByteArray log() const
    {
        // The file is named after the fixed day's month, 202403.err. A missing file reads as
        // empty, so a test can compare against an empty array.
        QFile f(QDir(plant.folder()).filePath(today.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".err")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The values of one column id of a screen's grid, top to bottom.
    static QStringList column(HistoryFrame &s, const QString &id)
    {
        QStringList out;
        // Rows run from 1 to MaxRows, so an empty grid gives an empty list.
        for (int r = 1; r <= s.view().ss->MaxRows(); ++r)
            out.append(s.grid().TextWithColID(id, r));
        return out;
    }
    static QStringList shownProcesses(HistoryFrame &s)
    {
        QStringList out;
        // Hidden buttons are skipped, so the list holds only the processes offered, in button
        // order.
        for (forms::TouchButton *b : s.view().btnEquipment->items())
            if (b->Visible())
                out.append(b->Caption());
        return out;
    }

    testing_support::TempPlant plant;
    // No message box ever waits for an answer, unless a test drops the recorder.
    std::optional<forms::MsgBoxRecorder> boxes{std::in_place};
    // Set by a test that raises boxes on purpose; TearDown then skips its no-box check.
    bool boxesExpected = false;
    QString ip;
    QDate today = QDate(2024, 3, 15);
};

} // namespace history_test
