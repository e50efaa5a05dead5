#pragma once

// A small plant for the work-order list and the registration: three processes and three pieces
// of equipment of this PC, one of another PC, a few products, on a fixed day. The screens run
// offscreen on the embedded database through the shared connection.

#include "../support/temp_plant.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/forms/forms.h"
#include "platform/forms/testkit.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/running_dialogs.h"
#include "touch/neighbours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace production_test {

inline QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Answers every message dialog frm_MSG_001 that opens while it lives, and keeps its texts.
class MessageCatcher
{
public:
    MessageCatcher()
    {
        m_poll.setInterval(2);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->objectName() != QStringLiteral("frm_MSG_001"))
                return;
            if (auto *l = modal->findChild<QLabel *>(QStringLiteral("Lb_msg")))
                texts.append(l->text());
            if (auto *b = modal->findChild<QAbstractButton *>(QStringLiteral("Command14")))
                b->click();
        });
        m_poll.start();
    }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;

private:
    QTimer m_poll;
};

class ProductionTest : public ::testing::Test
{
protected:
    static constexpr const char *kDb = "MES_NORVA";

    void SetUp() override
    {
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
        platform::setProgramFolder(plant.folder());
        plant.create(QString::fromLatin1(kDb), true);
        ip = ModIP::gfGetIPAddress();
        ASSERT_FALSE(ip.isEmpty());
        exec(QStringLiteral(
                 "INSERT INTO B_PROCESS VALUES ('P10','사출'),('P20','조립'),('P30','검사');"
                 "INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress, ip_address) VALUES"
                 " ('M01','사출기 1호기','%1','%1'),('M02','사출기 2호기','%1','%1'),('A01','조립라인 1','%1','%1'),"
                 " ('X01','남의 설비','10.9.9.9','10.9.9.9');"
                 "INSERT INTO B_EQUIPMENT_TIME VALUES ('M01','P10','FG1'),('M01','P10','FG2'),('M02','P10','FG1'),"
                 " ('A01','P20','FG3'),('X01','P30','FG1');"
                 "INSERT INTO B_CAR VALUES ('C1','세단'),('C2','SUV');"
                 "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, EONO, PRODUCT_NAME, standard, car_code) VALUES"
                 " ('FG1','82305-N1000','A','도어트림 LH','1120','C1'),"
                 " ('FG2','82305-N2000','A','도어트림 RH','1120','C1'),"
                 " ('FG3','84710-S100','B','크래쉬패드','900','C2');"
                 "INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('E01','김작업'),('E02','이반장');")
                 .arg(ip));
        gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
        gGlbl_DBName = QString::fromLatin1(kDb);
        gGlbl_MemberCode = QStringLiteral("U01");
        ASSERT_TRUE(ModDB::gfDBConnect());
        forms::testkit::useDesignDisplay();
        production::registerWorkOrderList();
        production::registerRunningDialogs();
    }

    void TearDown() override
    {
        if (!boxesExpected) {
            EXPECT_EQ(boxes.texts(), QStringList()) << "no message box unless the test expects one";
        }
        if (!messagesExpected) {
            EXPECT_EQ(msgs.texts, QStringList()) << "no message dialog unless the test expects one";
        }
        forms::destroyAllScreens();
        touch::resetNeighbours();
        gGlbl_Conn.Close();
        platform::setProgramFolder(QString());
        platform::Clock::reset();
    }

    void exec(const QString &sqliteSql) { plant.exec(QString::fromLatin1(kDb), sqliteSql); }

    // A work order; `juya` "NULL" writes no shift.
    void order(const QString &seqNo, const QDate &date, const QString &endYn, const QString &equipment = QStringLiteral("M01"),
               const QString &process = QStringLiteral("P10"), const QString &product = QStringLiteral("FG1"),
               const QString &juya = QStringLiteral("'1'"), int orderQty = 100, const QString &employee = QString())
    {
        const QString prodNo = date.toString(QStringLiteral("yyyyMMdd")) + seqNo;
        exec(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code,"
                            " product_code, order_qty, Qty, Bad_Qty, end_yn, employee_Su, employee_No, Juya_Gubun)"
                            " VALUES ('%1','%2','%3','%4','%5','%6',%7,10,2,'%8',1,'%9',%10)")
                 .arg(prodNo, prodNo + QStringLiteral("001"), process, ymd(date), equipment, product)
                 .arg(orderQty)
                 .arg(endYn, employee, juya));
    }

    // A production record of an order (its key from the order's key).
    void record(const QString &seq, const QString &opSeqSub, int qty, const QString &jakupDate, int employeeSu = 1,
                const QString &employee = QString(), const QString &product = QStringLiteral("FG1"))
    {
        exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Product_Code, Qty, Bad_Qty,"
                            " jakup_Date, JISI_DATE, employee_Su, employee_No)"
                            " VALUES ('%1','%2','%3','%4','%5',%6,0,'%7','%7',%8,'%9')")
                 .arg(seq.left(11), seq, opSeqSub.left(11), opSeqSub, product)
                 .arg(qty)
                 .arg(jakupDate)
                 .arg(employeeSu)
                 .arg(employee));
    }

    static frm_S_jakupjisi_list &list() { return forms::screen<frm_S_jakupjisi_list>(); }
    static JakupjisiListView &v() { return list().view(); }

    // The list's rows: the values of one column id, top to bottom.
    static QStringList column(const QString &id)
    {
        QStringList out;
        for (int r = 1; r <= v().ss->MaxRows(); ++r)
            out.append(list().spr.TextWithColID(id, r));
        return out;
    }
    // The row of an order key (0 when not listed).
    static int rowOf(const QString &seq)
    {
        return int(column(QStringLiteral("지시순번")).indexOf(seq)) + 1;
    }
    static void touchRow(int row)
    {
        v().ss->SetActiveCell(1, row);
        list().ss_Click(1, row);
    }
    // The visible captions of a bank.
    static QStringList shown(forms::ButtonArray &bank)
    {
        QStringList out;
        for (forms::TouchButton *b : bank.items())
            if (b->Visible())
                out.append(b->Caption());
        return out;
    }
    static int indexOf(forms::ButtonArray &bank, const QString &caption)
    {
        for (forms::TouchButton *b : bank.items())
            if (b->Visible() && b->Caption() == caption)
                return b->Index();
        return -1;
    }
    static QStringList chosen(forms::ButtonArray &bank)
    {
        QStringList out;
        for (forms::TouchButton *b : bank.items())
            if (b->BackColor() == forms::color::ButtonChosen)
                out.append(b->Visible() ? b->Caption() : QStringLiteral("<hidden>"));
        return out;
    }

    testing_support::TempPlant plant;
    forms::MsgBoxRecorder boxes;   // no message box ever waits for an answer
    bool boxesExpected = false;
    MessageCatcher msgs;           // nor does a message dialog
    bool messagesExpected = false;
    QString ip;
    QDate today = QDate(2024, 3, 15);
};

} // namespace production_test
