// Member login and site choice on their real screens, against an embedded plant database.
#include "touch_fixture.h"

#include "touch/keypads.h"
#include "touch/login.h"
#include "touch/worklist_standin.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "../support/temp_plant.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace touch;
using namespace touch_tests;
using testing_support::TempPlant;

namespace {

// Each test gets its own plant database with three employees: a normal one with permission text
// A2C1, one whose code and password hold an apostrophe (doubled inside the SQL literal), and one
// with no name. The globals are then pointed at that database and cleared before connecting.
class Login : public ScreensTest
{
protected:
    TempPlant plant;
    // Records program-end requests instead of ending, so the tests can read them in ends.calls.
    platform::EndProgramRecorder ends;

    void SetUp() override
    {
        ScreensTest::SetUp();
        plant.create(QStringLiteral("MES_NORVA"), true);
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("INSERT INTO B_EMPLOYEE (employee_no, employee_name, pwd, emp_power) VALUES "
                                  "('NV001', '김작업', '1234', 'A2C1'),"
                                  "('O''NEIL', '오닐', 'PW''1', NULL),"
                                  "('NV009', NULL, '9999', 'B1');"));
        platform::setProgramFolder(plant.folder());
        // The fixed clock fixes the name of the monthly error log that log() reads.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
        gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
        gGlbl_DBUser = QStringLiteral("sa");
        gGlbl_DBPwd.clear();
        gGlbl_DBName = QStringLiteral("MES_NORVA");
        gGlbl_MemberCode.clear();
        gGlbl_MemberName.clear();
        // Every permission flag is cleared, so flags() shows only what the login under test set.
        for (QString *f : {&gGlbl_PowerA, &gGlbl_PowerB, &gGlbl_PowerC, &gGlbl_PowerD, &gGlbl_PowerE, &gGlbl_PowerF,
                           &gGlbl_PowerG})
            f->clear();
        // An empty master hash means no master code is active unless a test sets one.
        setMasterLoginHash(QString());
        // A fatal failure in SetUp skips the test body, so no test runs without a connection.
        ASSERT_TRUE(ModDB::gfDBConnect());
    }
    void TearDown() override
    {
        setMasterLoginHash(QString());
        // Drops any injected failures so they cannot carry over into the next test.
        db::FaultInjection::clear();
        // The recordset and connection globals are replaced by empty ones before the base TearDown
        // destroys the screens.
        gGlbl_Rs = db::Recordset();
        gGlbl_Conn = db::Connection();
        platform::Clock::reset();
        platform::setProgramFolder(QString());
        ScreensTest::TearDown();
    }

    // Loads and shows the login screen. After an unload, a call gives a fresh load whose failure
    // count is back at 1.
    FrmLogIn &login()
    {
        FrmLogIn &l = forms::screen<FrmLogIn>();
        l.show();
        return l;
    }
    // Fills both boxes directly and clicks OK with the mouse, so the login runs from the button's
    // own click handler.
    void attempt(const QString &code, const QString &pass)
    {
        FrmLogIn &l = forms::screen<FrmLogIn>();
        l.view().txt_member_code->setText(code);
        l.view().txt_member_pass->setText(pass);
        QTest::mouseClick(l.view().btn_ok, Qt::LeftButton);
    }
    // Joins flags A to G with "|". From the permission text A2C1, A gets "2" and C gets "1", which
    // reads "2||1||||".
    QString flags() const
    {
        return QStringList{gGlbl_PowerA, gGlbl_PowerB, gGlbl_PowerC, gGlbl_PowerD, gGlbl_PowerE, gGlbl_PowerF, gGlbl_PowerG}
            .join(QLatin1Char('|'));
    }
    // Reads the month's error log from the plant folder. A missing file gives empty bytes, so the
    // contains checks still run.
    QByteArray log() const
    {
        QFile f(QDir(plant.folder()).filePath(QStringLiteral("202603.err")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool listShown() { return forms::screen<WorkOrderListStandIn>().isShown(); }
};

} // namespace

// Two wrong passwords and an unknown code make three failures. The first two show numbered
// information boxes; the third shows a critical box and asks for one program end with the value 0,
// after the connection is closed.
TEST_F(Login, ThreeFailuresEndTheProgram)
{
    login();
    attempt(QStringLiteral("NV001"), QStringLiteral("0000"));
    attempt(QStringLiteral("NV001"), QStringLiteral("1111"));
    EXPECT_TRUE(ends.calls.isEmpty());
    EXPECT_EQ(forms::screen<FrmLogIn>().view().txt_member_pass->Text(), QStringLiteral("1111")); // boxes keep their texts
    attempt(QStringLiteral("NOBODY"), QStringLiteral("1234"));
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("로그인실패! (1회) 다시 확인하여 주시기 바랍니다."));
    EXPECT_EQ(boxes.boxes()[0].icon, forms::vbInformation);
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("로그인실패! (2회) 다시 확인하여 주시기 바랍니다."));
    EXPECT_EQ(boxes.boxes()[2].text, QStringLiteral("비밀번호 3회 오류입니다. 프로그램을 종료합니다."));
    EXPECT_EQ(boxes.boxes()[2].icon, forms::vbCritical);
    EXPECT_EQ(boxes.boxes()[2].title, QStringLiteral("로그인실패"));
    EXPECT_EQ(ends.calls, QList<int>{0});
    EXPECT_EQ(gGlbl_Conn.State(), db::adStateClosed); // released before the end
    EXPECT_FALSE(listShown());
    EXPECT_EQ(gGlbl_MemberCode, QString());
}

TEST_F(Login, SuccessOnTheSecondTryOpensTheList)
{
    login();
    attempt(QStringLiteral("nv001"), QStringLiteral("9"));
    // The lower-case code still matches, because the code is upper-cased before the lookup.
    attempt(QStringLiteral("nv001"), QStringLiteral("1234"));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, QStringLiteral("김작업님 확인되었습니다."));
    EXPECT_EQ(boxes.last().title, QStringLiteral("알림"));
    EXPECT_EQ(boxes.last().icon, forms::vbInformation);
    EXPECT_EQ(gGlbl_MemberCode, QStringLiteral("NV001")); // upper-cased
    EXPECT_EQ(gGlbl_MemberName, QStringLiteral("김작업"));
    // A2C1 sets A to 2 and C to 1, and every other flag stays empty.
    EXPECT_EQ(flags(), QStringLiteral("2||1||||"));
    EXPECT_FALSE(forms::screen<FrmLogIn>().Loaded());
    EXPECT_TRUE(listShown());
    EXPECT_TRUE(ends.calls.isEmpty());
    EXPECT_EQ(gGlbl_Sql, QString()); // the statement with the password is not left behind
    // A new loading counts from 1 again.
    EXPECT_EQ(login().failureCount(), 1);
}

TEST_F(Login, ApostropheIsDoubledAndKeptSo)
{
    login();
    attempt(QStringLiteral("o'neil"), QStringLiteral("pw'1"));
    EXPECT_EQ(boxes.last().text, QStringLiteral("오닐님 확인되었습니다."));
    // The global keeps the code upper-cased and with its apostrophe doubled.
    EXPECT_EQ(gGlbl_MemberCode, QStringLiteral("O''NEIL"));
    EXPECT_EQ(flags(), QStringLiteral("||||||")); // a Null permission text sets nothing
}

// A row with a Null name raises an error box and a log entry under the login location. It then
// counts as a failure, so the next try is numbered 2.
TEST_F(Login, MemberWithoutANameIsAFailedTry)
{
    login();
    attempt(QStringLiteral("NV009"), QStringLiteral("9999"));
    ASSERT_EQ(boxes.count(), 2) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Null을 잘못 사용했습니다."));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("로그인실패! (1회) 다시 확인하여 주시기 바랍니다."));
    const QString entries = QString::fromUtf8(log());
    EXPECT_TRUE(entries.contains(QStringLiteral("ERR LOCATION :  로그인 / "))) << entries.toStdString();
    // failureCount names the next try: 2 after one failure.
    EXPECT_EQ(forms::screen<FrmLogIn>().failureCount(), 2);
    EXPECT_EQ(gGlbl_MemberCode, QString());
    EXPECT_EQ(flags(), QStringLiteral("||||||"));
    EXPECT_FALSE(listShown());
    // The recordset is closed on this error path too.
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
}

// A database command is made to fail. The error text is shown and logged under the location alone,
// without the code or the password, and the try counts as a failure.
TEST_F(Login, FailedQueryCountsAsAFailedTryAndLogsNoSecret)
{
    login();
    db::FaultInjection::failCommand(1);
    attempt(QStringLiteral("NV001"), QStringLiteral("1234"));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Injected failure"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("로그인실패! (1회) 다시 확인하여 주시기 바랍니다."));
    const QString entries = QString::fromUtf8(log());
    EXPECT_TRUE(entries.contains(QStringLiteral("ERR LOCATION :  로그인 / "))) << entries.toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("1234")));
    EXPECT_FALSE(entries.contains(QStringLiteral("NV001")));
    EXPECT_EQ(forms::screen<FrmLogIn>().failureCount(), 2);
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
}

TEST_F(Login, MasterCodeTakesNoDatabaseAndSetsEveryFlag)
{
    // The stored hash comes from masterLoginHash. The rows show that the code and password must
    // both match it, and that the comparison ignores case ("boss77" and "Boss77" both pass).
    setMasterLoginHash(masterLoginHash(QStringLiteral("x7"), QStringLiteral("boss77")));
    const struct
    {
        const char *code;
        const char *pass;
        bool master;
    } rows[] = {
        {"", "", false},                    // empty inputs never take the master path
        {"BOSS77", "1234", false},          // both boxes must hold it
        {"boss77", "Boss77", true},
    };
    for (const auto &row : rows) {
        boxes.clear();
        login();
        const int before = db::FaultInjection::commandsSeen();
        attempt(QString::fromLatin1(row.code), QString::fromLatin1(row.pass));
        // The command count is unchanged exactly when the master path was taken, so that path runs
        // no database command.
        EXPECT_EQ(db::FaultInjection::commandsSeen() == before, row.master) << row.code;
        ASSERT_EQ(boxes.count(), 1);
        // The failure number in the text is failureCount - 1, because failureCount already names
        // the next try; the empty row shows 1 while failureCount is 2.
        EXPECT_EQ(boxes.last().text, row.master ? QStringLiteral("님 확인되었습니다.")
                                                : QStringLiteral("로그인실패! (%1회) 다시 확인하여 주시기 바랍니다.")
                                                      .arg(forms::screen<FrmLogIn>().failureCount() - 1));
    }
    // A master login sets all seven flags to 2, keeps the upper-cased code and leaves the name
    // empty, which gives the bare "님" text.
    EXPECT_EQ(flags(), QStringLiteral("2|2|2|2|2|2|2"));
    EXPECT_EQ(gGlbl_MemberCode, QStringLiteral("BOSS77"));
    EXPECT_EQ(gGlbl_MemberName, QString());
    EXPECT_TRUE(listShown());
}

// With no master hash set, empty inputs are looked up like any others, so an employee row with
// empty fields logs in.
TEST_F(Login, WithoutMasterSettingEmptyInputsGoToTheDatabase)
{
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("INSERT INTO B_EMPLOYEE (employee_no, employee_name, pwd) VALUES ('', '빈칸', '');"));
    login();
    attempt(QString(), QString());
    EXPECT_EQ(boxes.last().text, QStringLiteral("빈칸님 확인되었습니다."));
}

TEST_F(Login, KeypadFillsTheTouchedBoxWithinItsLimit)
{
    FrmLogIn &l = login();
    // Clicking a box opens frmKey2_EnglishandNum modally through typeOn's open hook. On OK the box
    // takes the result cut to its MaxLength: twelve letters leave 10 in the code box and 8 in the
    // password box.
    const auto typeInto = [&l](forms::TextBox *box, const QStringList &keys) {
        return typeOn<frmKey2_EnglishandNum>(keys, QStringLiteral("Command14"),
                                             [box] { QTest::mouseClick(box, Qt::LeftButton); });
    };
    QStringList twelve;
    for (const char *k : {"cmda", "cmdb", "cmdc", "cmdd", "cmde", "cmdf", "cmdg", "cmdh", "cmdi", "cmdj", "cmdk", "cmdl"})
        twelve.append(QString::fromLatin1(k));
    typeInto(l.view().txt_member_code, twelve + QStringList{QStringLiteral("Command13")});
    EXPECT_EQ(l.view().txt_member_code->Text(), QStringLiteral("ABCDEFGHIJ"));
    typeInto(l.view().txt_member_pass, twelve + QStringList{QStringLiteral("Command13")});
    EXPECT_EQ(l.view().txt_member_pass->Text(), QStringLiteral("ABCDEFGH"));
    // The password box echoes "*" for each of its 8 characters.
    EXPECT_EQ(l.view().txt_member_pass->displayText(), QStringLiteral("********"));
    // Cancel leaves the box as it was.
    typeInto(l.view().txt_member_code, {QStringLiteral("cmdz"), QStringLiteral("Command14")});
    // The cancel left the ten letters in place.
    EXPECT_EQ(l.view().txt_member_code->Text(), QStringLiteral("ABCDEFGHIJ"));
}

TEST_F(Login, PasswordKeypadMasksAndCodeKeypadDoesNot)
{
    FrmLogIn &l = login();
    for (const auto &[box, echo] : {std::pair{l.view().txt_member_code, QLineEdit::Normal},
                                    std::pair{l.view().txt_member_pass, QLineEdit::Password}}) {
        // Starts at NoEcho, so a keypad that never opened would not match either expected mode.
        QLineEdit::EchoMode seen = QLineEdit::NoEcho;
        forms::testkit::whenModal([&seen](QWidget *m) {
            seen = m->findChild<QLineEdit *>(QStringLiteral("Text2"))->echoMode();
            clickNamed(m, QStringLiteral("Command14"));
        });
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(seen, echo);
    }
}

TEST_F(Login, EnterLogsInAndTheDigitPadTypesIntoTheFocusedBox)
{
    FrmLogIn &l = login();
    l.view().txt_member_code->setText(QStringLiteral("NV00"));
    l.view().txt_member_code->setFocus();
    // Pending events are handled and the window is made active so that setFocus takes effect;
    // focus is then set again.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(l.window());
    l.view().txt_member_code->setFocus();
    // fpBtn_1_Click types into the focused box: 1 turns "NV00" into "NV001". In the password box,
    // 1 to 5 give "12345", and 10 removes the last character, leaving "1234".
    l.fpBtn_1_Click(1);
    l.view().txt_member_pass->setFocus();
    for (int d : {1, 2, 3, 4, 5})
        l.fpBtn_1_Click(d);
    l.fpBtn_1_Click(10);
    l.fpBtn_1_Click(11); // no such button: nothing
    EXPECT_EQ(l.view().txt_member_code->Text(), QStringLiteral("NV001"));
    EXPECT_EQ(l.view().txt_member_pass->Text(), QStringLiteral("1234"));
    // Return in the password box logs in the same way the OK button does.
    QTest::keyClick(l.view().txt_member_pass, Qt::Key_Return);
    EXPECT_EQ(boxes.last().text, QStringLiteral("김작업님 확인되었습니다."));
    EXPECT_TRUE(listShown());
}

TEST_F(Login, ExitEndsAtOnce)
{
    login();
    QTest::mouseClick(forms::screen<FrmLogIn>().view().btn_exit, Qt::LeftButton);
    // The exit button asks for one program end with 0 and shows no box.
    EXPECT_EQ(ends.calls, QList<int>{0});
    EXPECT_EQ(boxes.count(), 0);
}

// Clicking a site label unloads the choice screen, sets gGlbl_DBName to that site's database and
// shows the list with no member set. The employee name read back proves that the next query goes
// to the chosen database.
TEST_F(Login, SiteChoiceSelectsTheDatabaseOfTheNextGridFill)
{
    plant.create(QStringLiteral("MES_QOR"), true);
    plant.create(QStringLiteral("MES_TAMSE"), true);
    plant.exec(QStringLiteral("MES_QOR"), QStringLiteral("INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('Q1', '본사');"));
    plant.exec(QStringLiteral("MES_TAMSE"), QStringLiteral("INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('T1', '탐세');"));
    const struct
    {
        const char *label;
        const char *db;
        const char *name;
    } rows[] = {{"lbl_qor", "MES_QOR", "본사"}, {"lbl_tamse", "MES_TAMSE", "탐세"}};
    for (const auto &row : rows) {
        auto &site = forms::screen<frm_S_Login>();
        site.show();
        auto *label = site.window()->findChild<forms::Label *>(QString::fromLatin1(row.label));
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_FALSE(site.Loaded());
        EXPECT_EQ(gGlbl_DBName, QString::fromLatin1(row.db));
        EXPECT_TRUE(listShown());
        EXPECT_EQ(gGlbl_MemberCode, QString());
        ASSERT_TRUE(ModFN::gfOpenRs(QStringLiteral("SELECT employee_name FROM B_EMPLOYEE")));
        EXPECT_EQ(gGlbl_Rs.Fields(0).toString(), QString::fromUtf8(row.name));
        // The recordset is released before the next row.
        gGlbl_Rs = db::Recordset();
    }
}

TEST_F(Login, EntryScreensAtTheirDesignPlaces)
{
    openLogin();
    auto &l = forms::screen<FrmLogIn>();
    EXPECT_TRUE(l.isShown());
    EXPECT_EQ(l.window()->geometry(), forms::twipsToPx(QRect(4080, 2100, 9840, 10785)));
    // These limits, 10 and 8, are the lengths the keypad test's cut results show.
    EXPECT_EQ(l.view().txt_member_code->MaxLength(), 10);
    EXPECT_EQ(l.view().txt_member_pass->MaxLength(), 8);
    // Both boxes show the light grey and the same face; the password box shows "*".
    l.view().txt_member_pass->setText(QStringLiteral("12"));
    EXPECT_EQ(l.view().txt_member_pass->displayText(), QStringLiteral("**"));
    for (forms::TextBox *box : {l.view().txt_member_code, l.view().txt_member_pass})
        EXPECT_EQ(box->grab().toImage().pixelColor(2, 2), QColor(0xE5, 0xE5, 0xE5)) << box->objectName().toStdString();
    EXPECT_EQ(l.view().txt_member_pass->font(), l.view().txt_member_code->font());
    // The digit pad lies outside the visible area.
    EXPECT_GE(l.view().fpBtn_1->operator()(1)->x(), l.window()->width());
    openSiteChoice();
    auto &s = forms::screen<frm_S_Login>();
    EXPECT_TRUE(s.isShown());
    // Only the size of the site screen is compared, not its position.
    EXPECT_EQ(s.window()->size(), forms::twipsToPx(QRect(0, 0, 12045, 2730)).size());
}
