/*
 * Checks the picture viewer, reached only through ModFN::gsShowImage once SetUp has pointed
 * ModFN's image viewer at frmImgShow::showImage. Any picture gives a window near 10000 twips
 * square at left 1000, with the image control filling it, and showing again puts the window back
 * and swaps the pixmap. The mouse handlers are called by hand: only a left-button drag moves the
 * window, releasing clears lvDrag, and a double click unloads it.
 */
#include "touch/frmImgShow.h"

#include "core/ModFN.h"

#include "platform/forms/design.h"
#include "platform/forms/screen.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace {
struct Viewer : ::testing::Test
{
    void SetUp() override
    {
        forms::testkit::useDesignDisplay();
        ModFN::setImageViewer(&frmImgShow::showImage);
    }
    void TearDown() override { forms::destroyAllScreens(); }
};
} // namespace

TEST_F(Viewer, ShowsAnyPictureAt10000TwipsAndReplacesItWhenShownAgain)
{
    QPixmap small(20, 10);
    small.fill(Qt::red);
    ModFN::gsShowImage(small);
    frmImgShow &v = forms::screen<frmImgShow>();
    ASSERT_TRUE(v.isShown());
    EXPECT_EQ(v.Caption(), QStringLiteral("이미지보기"));
    EXPECT_NEAR(v.Width(), 10000, 15);
    EXPECT_NEAR(v.Height(), 10000, 15);
    EXPECT_NEAR(v.Left(), 1000, 15);
    // The picture covers the window (from its design place 2, 2).
    const QRect img = forms::geometryTwips(v.view().img);
    EXPECT_NEAR(img.width(), 10000, 30);
    EXPECT_NEAR(img.height(), 10000, 30);
    // Moved away so that the second showing can be seen putting it back at 1000.
    v.setLeft(3000);
    QPixmap big(800, 600);
    big.fill(Qt::blue);
    ModFN::gsShowImage(big);
    EXPECT_NEAR(v.Left(), 1000, 15);
    EXPECT_EQ(v.view().img->pixmap().size(), big.size());
}

TEST_F(Viewer, OnlyALeftDragMovesTheWindowAndADoubleClickCloses)
{
    ModFN::gsShowImage(QPixmap(10, 10));
    frmImgShow &v = forms::screen<frmImgShow>();
    const int left = v.Left(), top = v.Top();
    v.img_MouseMove(0, QPoint(50, 50));             // no button held
    EXPECT_EQ(v.Left(), left);
    v.img_MouseDown(Qt::RightButton, QPoint(10, 10));
    v.img_MouseMove(int(Qt::RightButton), QPoint(40, 40));
    EXPECT_EQ(v.Left(), left);
    v.img_MouseDown(Qt::LeftButton, QPoint(10, 10));
    v.img_MouseMove(int(Qt::LeftButton), QPoint(30, 20));   // 20 px right, 10 px down
    // 20 px right and 10 px down become 300 and 150 twips, at 15 twips per pixel.
    EXPECT_NEAR(v.Left(), left + 300, 15);
    EXPECT_NEAR(v.Top(), top + 150, 15);
    v.img_MouseUp(Qt::LeftButton, QPoint(30, 20));
    EXPECT_FALSE(v.lvDrag);
    v.img_DblClick();
    EXPECT_FALSE(v.Loaded());
}
