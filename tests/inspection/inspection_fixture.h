#pragma once

// A small plant for the inspection: one product with a standard in force of three items (a
// measured item with both limits, one with only a maximum, one judged by word), a second
// product with a standard of its own, employees, and running work orders, on a fixed day. The
// shared connection points at it.

#include "../production/production_fixture.h"
#include "../support/shared_db.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/forms.h"
#include "testkit.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "touch/neighbours.h"
#include "production/neighbours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace inspection_test {

inline const QString kDb = QStringLiteral("MES_NORVA");
inline const QString kSeq = QStringLiteral("20240315001001");    // work order of FG1
inline const QString kSeq2 = QStringLiteral("20240315002001");   // work order of FG2

using production_test::MessageCatcher;   // answers every frm_MSG_001 and keeps its texts

class InspectionTest : public testing_support::ScreenTest
{
protected:
    void SetUp() override
    {
        platform::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        plant.create(kDb, true);
        exec(QStringLiteral(
            "INSERT INTO B_CAR VALUES ('C1','세단');"
            "INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, standard, car_code) VALUES"
            " ('FG1','82305-N1000','도어트림 LH','1120','C1'), ('FG2','82305-N2000','도어트림 RH','1120','C1');"
            "INSERT INTO B_TESTLIST_TYPE VALUES ('T1','치수'),('T2','외관');"
            "INSERT INTO B_TESTLIST VALUES ('L1','길이','T1'),('L2','두께','T1'),('L3','외관상태','T2');"
            "INSERT INTO Q_CHOJUNGJONGTEST_STD VALUES ('STD-1','FG1','1','\\\\files\\photo\\FG1.png'),"
            " ('STD-OLD','FG1','0',NULL), ('STD-2','FG2','1','');"
            "INSERT INTO Q_CHOJUNGJONGTEST_STD_SUB VALUES"
            " ('STD-1','S1-1','L1','길이 15±5','10','20','mm','버니어','3',1),"
            " ('STD-1','S1-2','L2','두께 5 이하','','5','mm','','3',2),"
            " ('STD-1','S1-3','L3','긁힘 없을 것','','','','','3',3),"
            " ('STD-OLD','SO-1','L1','옛 기준','0','1','mm','','1',1),"
            " ('STD-2','S2-1','L1','길이','1','2','mm','','1',1);"
            "INSERT INTO B_EMPLOYEE (idx, employee_no, employee_name) VALUES (1,'E01','김작업'),(2,'E02','이검사'),"
            " (3,'E03','이검사');"
            "INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, product_code, end_yn, employee_No) VALUES"
            " ('20240315001','20240315001001','FG1','2','E01'), ('20240315002','20240315002001','FG2','2','E01');"));
        ASSERT_TRUE(testing_support::openShared(plant));
        gGlbl_MemberCode = QStringLiteral("U0''1");   // held quoted, as the login leaves it
        forms::testkit::useDesignDisplay();
    }

    void exec(const QString &sqliteSql) { plant.exec(kDb, sqliteSql); }

    // Rows of a query as "a|b|c" texts, through the shared connection.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        db::Recordset rs;
        rs.Open(sql, gGlbl_Conn);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i)
                f.append(rs.Fields(i).value().isNull() ? QStringLiteral("NULL") : rs.Fields(i).toString());
            out.append(f.join(QLatin1Char('|')));
        }
        return out;
    }
};

} // namespace inspection_test
