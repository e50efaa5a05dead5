#include "history_fixture.h"

#include "history/frm_S_ImgSHow_Two.h"
#include "touch/frmImgShow.h"

#include <QImage>

using namespace history_test;

namespace {

class PictureLoader : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        ASSERT_TRUE(QDir(plant.folder()).mkpath(QStringLiteral("img")));
        noPhoto = frm_S_ImgSHow_Two::noPhotoPath();
        picture(noPhoto, Qt::gray);
    }

    static void picture(const QString &file, Qt::GlobalColor colour)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(file, file.endsWith(QLatin1String(".gif")) ? "PNG" : "JPG"));
    }
    QString partFile(const QString &part) const { return QDir(plant.folder()).filePath(QStringLiteral("img/") + part + QStringLiteral(".jpg")); }

    frm_S_ImgSHow_Two &loader()
    {
        frm_S_ImgSHow_Two &s = forms::screen<frm_S_ImgSHow_Two>();
        s.show();
        return s;
    }
    // `n` ticks of the cycle.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            loader().Timer1_Timer();
    }
    QString noPhoto;
};

TEST_F(PictureLoader, LoadsLaidOutAndCyclesEveryHundredTicks)
{
    // On a display wide enough it lies at its design place; on a smaller one it is scaled
    // down into the display.
    forms::setDisplaySize(QSize(2880, 1080));
    frm_S_ImgSHow_Two &s = loader();
    EXPECT_EQ(s.Caption(), u"이미지 로더 2");
    EXPECT_NEAR(s.Left(), 20500, 15);
    EXPECT_EQ(s.Top(), 0);
    EXPECT_NEAR(s.Width(), 20490, 15);
    s.unload();
    forms::testkit::useDesignDisplay();
    loader();
    EXPECT_LE(s.Left(), 30);   // the frame's edge
    EXPECT_LE(s.Width(), 19200);
    EXPECT_LE(s.Height(), 15360);
    EXPECT_EQ(s.view().Timer1->interval(), 100);
    EXPECT_TRUE(s.view().Timer1->isActive());
    EXPECT_EQ(s.view().ProgressBar1->Max(), 100);

    // No running order for this monitor: nothing before the bar is full, then the no-photo.
    ticks(99);
    EXPECT_EQ(s.view().ProgressBar1->Value(), 99);
    EXPECT_EQ(s.shownFile(), QString());
    ticks(1);
    EXPECT_EQ(s.shownFile(), noPhoto);
    EXPECT_EQ(s.view().ProgressBar1->Value(), 0);
    EXPECT_FALSE(s.view().imgProduct->pixmap().isNull());

    // A new running order replaces the picture at the next full cycle, not earlier.
    picture(partFile(QStringLiteral("82305-N1000")), Qt::red);
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    ticks(99);
    EXPECT_EQ(s.shownFile(), noPhoto);
    ticks(1);
    EXPECT_EQ(s.shownFile(), partFile(QStringLiteral("82305-N1000")));
    EXPECT_TRUE(s.view().Timer1->isActive());
}

TEST_F(PictureLoader, WhichOrderShowsAndWhichPictureFile)
{
    struct Case {
        const char *what;
        const char *endYn;
        const char *equipment;
        const char *realJakup;
        const char *part;
        bool pictureFileExists;
        bool showsPart;
    };
    const Case cases[] = {
        {"running, marked, on this monitor", "2", "M01", "1", "82305-N1000", true, true},
        {"no picture file", "2", "M01", "1", "82305-N9999", false, false},
        {"not running", "3", "M01", "1", "82305-N1000", true, false},
        {"not marked", "2", "M01", "0", "82305-N1000", true, false},
        {"equipment not shown on a monitor", "2", "M02", "1", "82305-N1000", true, false},
        {"another PC's monitor", "2", "X01", "1", "82305-N1000", true, false},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER;"));
        QFile::remove(partFile(QString::fromUtf8(c.part)));
        if (c.pictureFileExists)
            picture(partFile(QString::fromUtf8(c.part)), Qt::red);
        order(QStringLiteral("001"), today, QString::fromUtf8(c.endYn), QString::fromUtf8(c.equipment), QStringLiteral("P10"),
              QString::fromUtf8(c.part), QString::fromUtf8(c.realJakup));
        loader().lsQuery();
        EXPECT_EQ(loader().shownFile(), c.showsPart ? partFile(QString::fromUtf8(c.part)) : noPhoto) << c.what;
    }

    // Several running orders for this monitor: always the oldest order key.
    exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER;"));
    picture(partFile(QStringLiteral("B-2")), Qt::blue);
    picture(partFile(QStringLiteral("A-1")), Qt::green);
    order(QStringLiteral("002"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P10"), QStringLiteral("A-1"));
    order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P10"), QStringLiteral("B-2"));
    loader().lsQuery();
    EXPECT_EQ(loader().shownFile(), partFile(QStringLiteral("B-2")));
}

TEST_F(PictureLoader, PartNumberThatLeavesTheFolderShowsTheNoPhoto)
{
    // A picture beside the folder that a crafted part number would reach.
    picture(QDir(plant.folder()).filePath(QStringLiteral("secret.jpg")), Qt::red);
    for (const char *part : {"../secret", "..\\secret", "sub/secret"}) {
        exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER;"));
        order(QStringLiteral("001"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P10"),
              QString::fromUtf8(part));
        loader().lsQuery();
        EXPECT_EQ(loader().shownFile(), noPhoto) << part;
    }
}

TEST_F(PictureLoader, FailuresShowOneBoxAndKeepThePicture)
{
    boxesExpected = true;
    picture(partFile(QStringLiteral("82305-N1000")), Qt::red);
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    frm_S_ImgSHow_Two &s = loader();
    s.lsQuery();
    ASSERT_EQ(s.shownFile(), partFile(QStringLiteral("82305-N1000")));

    // The database fails: the logger's message only, and the no-photo.
    db::FaultInjection::failCommand(1);
    ticks(100);
    ASSERT_EQ(boxes->count(), 1);
    EXPECT_EQ(boxes->last().text, u"Injected failure");
    EXPECT_TRUE(log().contains("ERR LOCATION : 이미지 로더 2 / Injected failure"));
    EXPECT_EQ(s.shownFile(), noPhoto);

    // A part number that is Null: the loader's own box; the picture shown stays.
    const QString failure = u"이미지 연결중에 오류가 발생하였습니다.\r\n이미지 로더 화면을 다시 켜주시기 바랍니다."_qs;
    exec(QStringLiteral("UPDATE B_JAKUPJISI_MASTER SET pumbun = NULL;"));
    boxes->clear();
    s.lsQuery();
    ASSERT_EQ(boxes->count(), 1);
    EXPECT_EQ(boxes->last().text, failure);
    EXPECT_EQ(boxes->last().title, u"연결오류");
    EXPECT_EQ(boxes->last().icon, forms::vbCritical);
    EXPECT_EQ(s.shownFile(), noPhoto);

    // The no-photo picture is missing and there is no running order.
    exec(QStringLiteral("DELETE FROM B_JAKUPJISI_MASTER;"));
    QFile::remove(noPhoto);
    boxes->clear();
    s.lsQuery();
    EXPECT_EQ(boxes->texts(), QStringList({failure}));

    // The picture folder cannot be reached.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    QDir(QDir(plant.folder()).filePath(QStringLiteral("img"))).removeRecursively();
    boxes->clear();
    s.lsQuery();
    EXPECT_EQ(boxes->texts(), QStringList({failure}));
}

TEST_F(PictureLoader, CycleStandsStillWhileABoxIsOpen)
{
    boxesExpected = true;
    frm_S_ImgSHow_Two &s = loader();
    exec(QStringLiteral("DROP TABLE B_JAKUPJISI_MASTER;"));   // every lookup fails
    ticks(99);
    // A real box this time, left open while a full cycle would pass many times over.
    boxes.reset();
    s.view().Timer1->setInterval(1);
    bool runningWhileShown = true;
    int shown = 0;
    forms::testkit::whenModal([&](QWidget *box) {
        ++shown;
        runningWhileShown = s.view().Timer1->isActive();
        QTimer::singleShot(400, box, [box] { box->close(); });
    });
    s.Timer1_Timer();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(runningWhileShown);
    EXPECT_TRUE(s.view().Timer1->isActive());
    EXPECT_EQ(s.view().ProgressBar1->Value(), 0);
}

} // namespace
