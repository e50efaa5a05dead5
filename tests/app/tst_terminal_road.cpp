// The terminal road on the demo plant, in one process: the member login opens the work-order
// list of this PC's equipment.

#include "core/ModDB.h"
#include "core/globals.h"
#include "production/frm_S_jakupjisi_list.h"
#include "touch/login.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "testkit.h"
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// Builds the demo database with the tool, then drives the login form directly in this process and
// checks that it leads to the work-order list.
TEST(TerminalRoad, LoginOpensTheWorkOrderListOfThisPc)
{
    QTemporaryDir dir;
    ASSERT_EQ(QProcess::execute(QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(QStringLiteral("norva-db")),
                                {QStringLiteral("--dir"), dir.path(), QStringLiteral("--db"), QStringLiteral("MES_NORVA"),
                                 QStringLiteral("create"), QStringLiteral("--demo")}),
              0);
    forms::testkit::useDesignDisplay();
    // The recorders capture message boxes and end-program calls, so the checks below can count
    // them.
    forms::MsgBoxRecorder boxes;
    platform::EndProgramRecorder ends;
    // The globals select a file database in the temporary folder; gfDBConnect must succeed before
    // the login can look up the member.
    gGlbl_IMIP = QStringLiteral("file:") + dir.path();
    gGlbl_DBName = QStringLiteral("MES_NORVA");
    gGlbl_DBUser = QStringLiteral("sa");
    ASSERT_TRUE(ModDB::gfDBConnect());
    production::registerWorkOrderList();

    touch::openLogin();
    touch::FrmLogIn &login = forms::screen<touch::FrmLogIn>();
    ASSERT_TRUE(login.isShown());
    login.view().txt_member_code->setText(QStringLiteral("nv001"));
    login.view().txt_member_pass->setText(QStringLiteral("1234"));
    login.btn_ok_Click();

    // The member code typed in lower case comes back in upper case.
    EXPECT_EQ(gGlbl_MemberCode, QStringLiteral("NV001"));
    frm_S_jakupjisi_list &list = forms::screen<frm_S_jakupjisi_list>();
    // qWaitFor processes events for up to 3 s, so a list opened after the login's own events still
    // counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.isShown(); }, 3000));
    EXPECT_GT(list.view().ss->MaxRows(), 0);   // the demo's orders of this PC's equipment
    // The welcome box of the login, and nothing else.
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes.last().title, QStringLiteral("알림"));
    EXPECT_TRUE(boxes.last().text.endsWith(QStringLiteral("님 확인되었습니다.")));
    EXPECT_TRUE(ends.calls.isEmpty());

    // Drops the shared screens and the connection, so later tests in the same binary start from
    // nothing.
    forms::destroyAllScreens();
    gGlbl_Conn = db::Connection();
}
