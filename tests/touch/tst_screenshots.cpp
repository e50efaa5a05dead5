// Renders every screen of the touch library into a PNG (build folder "screens/", or the folder
// named by NORVA_SCREENS_DIR), for a person to look at: Hangul, key sizes, the design layout.
#include "touch_fixture.h"

#include "touch/countdown_dialogs.h"
#include "touch/dialogs.h"
#include "touch/keypads.h"
#include "touch/login.h"

#include "platform/forms/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

using namespace touch;
using namespace touch_tests;

namespace {

// The NORVA_SCREENS_DIR environment variable wins when it is set and non-empty; otherwise the
// folder is the NORVA_SCREENS_DIR macro fixed at build time.
QString screensDir()
{
    const QByteArray env = qgetenv("NORVA_SCREENS_DIR");
    return env.isEmpty() ? QStringLiteral(NORVA_SCREENS_DIR) : QString::fromLocal8Bit(env);
}

// Shows the screen, grabs its dialog into a pixmap, saves it under the screens folder, then
// unloads the screen. A failed ASSERT here leaves only this helper, not the test, so the remaining
// screens are still shot.
void shoot(forms::Screen &s, const QString &file)
{
    s.show();
    QDialog *w = s.window();
    // Pending show and layout events are handled first, so the grab shows the laid-out window.
    QCoreApplication::processEvents();
    const QPixmap pm = w->grab();
    ASSERT_FALSE(pm.isNull()) << file.toStdString();
    // The picture must cover the whole dialog: same width and height as the window.
    EXPECT_EQ(pm.size(), w->size());
    EXPECT_TRUE(pm.save(QDir(screensDir()).filePath(file))) << file.toStdString();
    // Unloading after each shot lets a later forms::screen call of the same type start from its
    // load state again.
    s.unload();
}

class Screenshots : public ScreensTest
{
};

} // namespace

TEST_F(Screenshots, EveryScreenRendersWithHangul)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    ASSERT_TRUE(QDir().mkpath(screensDir()));

    // The Korean faces of the designs resolve to a font that has Hangul glyphs.
    const QFont gulim = forms::designFont(QStringLiteral("굴림"), 18, true);
    // On failure the message prints the family the design font actually resolved to.
    EXPECT_TRUE(QRawFont::fromFont(gulim).supportsCharacter(QChar(0xD655))) << QFontInfo(gulim).family().toStdString();

    // The fields are filled through the view before the shot, so the picture shows entered text.
    auto &login = forms::screen<FrmLogIn>();
    login.view().txt_member_code->setText(QStringLiteral("NV001"));
    login.view().txt_member_pass->setText(QStringLiteral("1234"));
    shoot(login, QStringLiteral("FrmLogIn.png"));
    shoot(forms::screen<frm_S_Login>(), QStringLiteral("frm_S_Login.png"));

    auto &num = forms::screen<frmKey2>();
    // Key presses go through the screen's own click handlers, so the display is driven the same
    // way a touch would drive it.
    num.cmd_Click(0);
    num.cmd_Click(0);
    num.cmd_Click(7);
    shoot(num, QStringLiteral("frmKey2.png"));
    auto &alnum = forms::screen<frmKey2_EnglishandNum>();
    alnum.cmdLetter_Click(QLatin1Char('N'));
    alnum.cmdLetter_Click(QLatin1Char('V'));
    alnum.cmd_Click(1);
    shoot(alnum, QStringLiteral("frmKey2_EnglishandNum.png"));
    auto &letters = forms::screen<frmKey2_English>();
    letters.cmdLetter_Click(QLatin1Char('A'));
    letters.Command15_Click();
    shoot(letters, QStringLiteral("frmKey2_English.png"));
    auto &jaju = forms::screen<frmKey2_jaju>();
    jaju.cmd_NG_Click();
    shoot(jaju, QStringLiteral("frmKey2_jaju.png"));

    forms::screen<frm_MSG_001>().view().Lb_msg->setCaption(QStringLiteral("저장이 완료되었습니다."));
    shoot(forms::screen<frm_MSG_001>(), QStringLiteral("frm_MSG_001.png"));
    shoot(forms::screen<frm_MSG_002>(), QStringLiteral("frm_MSG_002.png"));
    forms::screen<frm_MSG_004>().view().Lb_msg->setCaption(QStringLiteral("진행중인 작업을 취소합니다"));
    shoot(forms::screen<frm_MSG_004>(), QStringLiteral("frm_MSG_004.png"));
    shoot(forms::screen<frm_MSG_004>(), QStringLiteral("frm_MSG_004_design.png"));
    auto &end = forms::screen<frm_MSG_End>();
    // With Timer2 disabled, the two direct handler calls are the only ticks before the shot.
    end.view().Timer2->setEnabled(false);
    end.Timer2_Timer();
    end.Timer2_Timer();
    shoot(end, QStringLiteral("frm_MSG_End.png"));
    shoot(forms::screen<frm_MSG_Start>(), QStringLiteral("frm_MSG_Start.png"));
}
