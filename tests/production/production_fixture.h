#pragma once

// A small plant for the work-order list and the registration: three processes and three pieces
// of equipment of this PC, one of another PC, a few products, on a fixed day. The screens run
// offscreen on the embedded database through the shared connection.

#include "../support/screen_fixture.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/forms/forms.h"
#include "testkit.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/frm_S_dayReport.h"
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

using testing_support::MessageCatcher;   // answers every frm_MSG_001 and keeps its texts

class ProductionTest : public testing_support::ScreenTest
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

    // Running order 001 of today for FG1, a part, on M01 with its production record started at
    // 08:30 by a crew of two, and the registration of the running-work screen. The part's
    // components, its bill of materials under node N1 and the component lots are given as the
    // VALUES lists of their inserts.
    void runningRecord(const QString &components, const QString &bom, const QString &lots)
    {
        order(QStringLiteral("001"), today, QStringLiteral("2"));
        exec(QStringLiteral(
                 "UPDATE B_PRODUCT_MASTER SET type = '반제품' WHERE product_code = 'FG1';"
                 "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code, type, unit_code) VALUES %1;"
                 "INSERT INTO B_BOM (bom_code, high_bom_code, product_code, usage) VALUES ('N1', NULL, 'FG1', 1), %2;"
                 "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE) VALUES %3;"
                 "INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,"
                 " Product_Code, Qty, Bad_Qty, Sdate, Stime, JISI_DATE, jakup_Date, employee_Su, employee_No)"
                 " VALUES ('20240315001','20240315001001','20240315001','20240315001001','P10','M01','FG1',0,0,"
                 " '2024-03-15','08:30','2024-03-15','2024-03-15',2,'E01');")
                 .arg(components, bom, lots));
        production::registerDayReport();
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

    QString ip;
    QDate today = QDate(2024, 3, 15);
};

} // namespace production_test
