// The history screens and the picture loader on the demo plant, with pictures of each screen
// (NORVA_SCREENS_DIR, or the build's "screens" folder). Run under Xvfb at 1280 x 1024 with
// QT_QPA_PLATFORM=xcb to see them as a panel shows them.

#include "history_fixture.h"

#include "history/frm_S_ImgSHow_Two.h"
#include "history/frm_S_Report_Sangsan.h"
#include "history/frm_S_Report_badqty.h"
#include "history/frm_S_Report_bigadong.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

// The environment variable takes precedence over the build-time folder. mkpath creates the folder
// so save can write on a fresh build.
QString screensDir()
{
    const QByteArray env = qgetenv("NORVA_SCREENS_DIR");
    const QString dir = env.isEmpty() ? QStringLiteral(NORVA_SCREENS_DIR) : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return dir;
}

// Pending events are processed first so the window is drawn. With no screen, a null grab or a
// black pixel at (5, 5), the window's own rendering is saved instead.
void save(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    QPixmap pm = screen ? screen->grabWindow(0) : QPixmap();
    if (pm.isNull() || pm.toImage().pixelColor(5, 5) == Qt::black)
        pm = window->grab();   // offscreen: the window itself
    EXPECT_TRUE(pm.save(QDir(screensDir()).filePath(name + QStringLiteral(".png"))));
}

// Unlike HistoryTest, this builds the demo plant itself, leaves the clock alone and tears down by
// hand.
TEST(HistoryOnTheDemoPlant, EveryScreenListsTodaysWork)
{
    forms::MsgBoxRecorder boxes;
    testing_support::TempPlant plant;
    plant.createDemo(QStringLiteral("MES_NORVA"), ModIP::gfGetIPAddress());
    ASSERT_TRUE(testing_support::openShared(plant));
    forms::testkit::useDesignDisplay();
    history::registerOpeners();

    history::openDefectHistory();
    frm_S_Report_badqty &bad = forms::screen<frm_S_Report_badqty>();
    EXPECT_GT(bad.view().ss->MaxRows(), 0);
    save(bad.window(), QStringLiteral("frm_S_Report_badqty"));

    history::openDowntimeHistory();
    frm_S_Report_bigadong &down = forms::screen<frm_S_Report_bigadong>();
    EXPECT_GT(down.view().ss->MaxRows(), 0);
    save(down.window(), QStringLiteral("frm_S_Report_bigadong"));

    history::openProductionHistory();
    frm_S_Report_Sangsan &prod = forms::screen<frm_S_Report_Sangsan>();
    EXPECT_GT(prod.view().ss->MaxRows(), 0);
    // Only the visible button captioned 사출 is clicked, so the second row check is on the filtered
    // list.
    for (forms::TouchButton *b : prod.view().btnEquipment->items())
        if (b->Visible() && b->Caption() == QStringLiteral("사출"))
            prod.btnEquipment_Click(b->Index());
    EXPECT_GT(prod.view().ss->MaxRows(), 0);
    save(prod.window(), QStringLiteral("frm_S_Report_Sangsan"));

    // The picture of the part running on M01, from this PC's picture folder.
    const QDir img(QDir(plant.folder()).filePath(QStringLiteral("img")));
    ASSERT_TRUE(img.mkpath(QStringLiteral(".")));
    QImage part(480, 270, QImage::Format_RGB32);
    part.fill(QColor(0x4a, 0x6f, 0x9a));
    ASSERT_TRUE(part.save(img.filePath(QStringLiteral("82315-N1000.jpg"))));
    // The file just written must be the one lsQuery finds, as shownFile checks.
    frm_S_ImgSHow_Two &loader = forms::screen<frm_S_ImgSHow_Two>();
    loader.show();
    loader.lsQuery();
    EXPECT_EQ(loader.shownFile(), img.filePath(QStringLiteral("82315-N1000.jpg")));
    // The progress bar value is set only so the saved picture shows it part-way.
    loader.view().ProgressBar1->setValue(40);
    save(loader.window(), QStringLiteral("frm_S_ImgSHow_Two"));

    // The recorder is local to this test, so its emptiness is checked here instead of in a
    // fixture.
    EXPECT_EQ(boxes.texts(), QStringList());
    forms::destroyAllScreens();
    production::resetNeighbours();
    testing_support::closeShared();
    platform::setProgramFolder(QString());
}

} // namespace
