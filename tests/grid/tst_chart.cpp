// The chart wrapper fed from the embedded plant: one series, two alternating series, the empty
// result and the failures.

#include "grid/clsChart.h"

#include "core/globals.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include "../support/shared_db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

using chart::ChartfxLibCtl;
using forms::MsgBoxRecorder;
using testing_support::TempPlant;

namespace {

// Each test gets a plant with a five-row runs table, a fixed clock and the shared connection
// opened. The wrapper is bound to a 640x400 view, and boxes records message boxes instead of
// showing them.
class Chart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plant.create(QStringLiteral("MES_NORVA"));
        // Rows are ordered by n. The minutes come out 30, 10, 45, 20, 25. Row 2's note is NULL,
        // which the failure cases use as a label.
        plant.exec(QStringLiteral("MES_NORVA"),
                   QStringLiteral("CREATE TABLE runs (n INTEGER, name TEXT, minutes NUMERIC, note TEXT);"
                                  "INSERT INTO runs VALUES (1, '사출1', 30, 'x'), (2, '대기', 10, NULL),"
                                  " (3, '사출2', 45, 'x'), (4, '금형교체', 20, 'x'), (5, '사출3', 25, 'x');"));
        // The fixed clock keeps the error log that log() reads under one known file name.
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        // ASSERT stops the test here, so no test body runs without the shared connection.
        ASSERT_TRUE(testing_support::openShared(plant));
        view.resize(640, 400);
        wrapper.Spr(&view);
    }
    void TearDown() override
    {
        // TearDown undoes every piece of global state this fixture changed, so the next test
        // starts from scratch.
        testing_support::closeShared();
        platform::Clock::reset();
        platform::setProgramFolder(QString());
    }
    // where is inserted before " ORDER BY n", so it must begin with a blank, as in " WHERE n = 3".
    static QString runs(const QString &where = {})
    {
        return QStringLiteral("SELECT name, minutes, note FROM runs") + where + QStringLiteral(" ORDER BY n");
    }
    QByteArray log() const
    {
        QFile f(QDir(plant.folder()).filePath(QStringLiteral("202612.err")));
        // A log file that does not exist reads as empty, which is what the tests expect when
        // nothing was logged.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How many pixels of the image carry a series' fill.
    static int pixelsOf(const QImage &image, int series)
    {
        // Only pixels of exactly the series' fill colour are counted, so blended edges do not
        // count. A series that draws nothing gives 0.
        const QRgb fill = ChartfxLibCtl::fillOf(series).rgb();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == fill;
        return n;
    }

    TempPlant plant;
    // Members are destroyed in reverse order, so wrapper goes before the view it was given through
    // Spr.
    ChartfxLibCtl view;
    clsChart wrapper;
    MsgBoxRecorder boxes;
};

} // namespace

TEST_F(Chart, OneSeriesTakesEveryRecordInOrder)
{
    // The last argument is the caller's location, which failures are logged with.
    EXPECT_EQ(wrapper.SetbindRS(runs(), QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test")), 0);
    ASSERT_EQ(view.series().size(), 1);
    EXPECT_EQ(view.series()[0].labels, (QStringList{u"사출1"_qs, u"대기"_qs, u"사출2"_qs, u"금형교체"_qs, u"사출3"_qs}));
    EXPECT_EQ(view.series()[0].values, (QList<double>{30, 10, 45, 20, 25}));
    EXPECT_EQ(boxes.count(), 0);
    // After the fill, the shared recordset must be closed again and the wait cursor switched off.
    EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
    EXPECT_FALSE(forms::waitCursor());
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsOf(image, 0), 0);
    // Not one pixel of the second fill appears, which shows the plain form draws only one series.
    EXPECT_EQ(pixelsOf(image, 1), 0);
}

TEST_F(Chart, GanttDealsTheRecordsAlternatelyIntoTwoFills)
{
    // Records are dealt by position: the 1st, 3rd and 5th go to series 0, the 2nd and 4th to
    // series 1.
    EXPECT_EQ(wrapper.SetbindRSGantt(runs(), QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test")), 0);
    ASSERT_EQ(view.series().size(), 2);
    EXPECT_EQ(view.series()[0].labels, (QStringList{u"사출1"_qs, u"사출2"_qs, u"사출3"_qs}));
    EXPECT_EQ(view.series()[0].values, (QList<double>{30, 45, 25}));
    EXPECT_EQ(view.series()[1].labels, (QStringList{u"대기"_qs, u"금형교체"_qs}));
    EXPECT_EQ(view.series()[1].values, (QList<double>{10, 20}));
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The image is saved for a person to look at; nothing checks the saved file.
    image.save(QStringLiteral(NORVA_SCREENSHOT_DIR "/chart-gantt.png"));
    EXPECT_GT(pixelsOf(image, 0), 0);
    EXPECT_GT(pixelsOf(image, 1), 0);

    // Each call deals afresh from the first series; one record leaves the second series empty.
    EXPECT_EQ(wrapper.SetbindRSGantt(runs(QStringLiteral(" WHERE n = 3")), QStringLiteral("name"), QStringLiteral("minutes"),
                                     QStringLiteral("frm_Test")), 0);
    // The single remaining record lands in series 0, so dealing restarted and did not continue
    // from the previous call's position.
    ASSERT_EQ(view.series().size(), 2);
    EXPECT_EQ(view.series()[0].labels, QStringList{u"사출2"_qs});
    EXPECT_TRUE(view.series()[1].labels.isEmpty());
    EXPECT_TRUE(view.series()[1].values.isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Chart, AnEmptyResultGivesAnEmptyChartWithoutAMessage)
{
    // A real fill comes first, so the empty result has to clear earlier data rather than just find
    // empty series.
    ASSERT_EQ(wrapper.SetbindRS(runs(), QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test")), 0);
    for (bool gantt : {false, true}) {
        SCOPED_TRACE(gantt ? "gantt" : "one series");
        const QString none = runs(QStringLiteral(" WHERE n > 99"));
        const int result = gantt ? wrapper.SetbindRSGantt(none, QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test"))
                                 : wrapper.SetbindRS(none, QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test"));
        EXPECT_EQ(result, 0);
        // Even with nothing to show, the Gantt form keeps two series and the plain form one.
        EXPECT_EQ(view.series().size(), gantt ? 2 : 1);
        for (const chart::Series &s : view.series())
            EXPECT_TRUE(s.values.isEmpty() && s.labels.isEmpty());
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pixelsOf(image, 0) + pixelsOf(image, 1), 0);
    }
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(log().isEmpty());
}

// A failure is shown and logged with the caller's location, gives 0 and leaves the chart's data.
TEST_F(Chart, FailuresAreLoggedAndKeepThePreviousData)
{
    ASSERT_EQ(wrapper.SetbindRS(runs(), QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test")), 0);
    // Each failure must leave this load count unchanged, which proves the view was never reloaded.
    const int loads = view.loads();
    struct Case
    {
        const char *name;
        QString sql, x, y;
    };
    // The four cases fail at different points: opening the query, finding a field, reading a NULL
    // label, and converting a value to a number.
    const Case cases[] = {
        {"a query that does not open", QStringLiteral("SELECT name FROM no_such_table"), u"name"_qs, u"minutes"_qs},
        {"no such field", runs(), u"name"_qs, u"hours"_qs},
        {"a NULL label", runs(), u"note"_qs, u"minutes"_qs},
        {"a value that is not a number", runs(), u"minutes"_qs, u"name"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool gantt : {false, true}) {
            const int before = boxes.count();
            const int result = gantt ? wrapper.SetbindRSGantt(c.sql, c.x, c.y, QStringLiteral("frm_Chart"))
                                     : wrapper.SetbindRS(c.sql, c.x, c.y, QStringLiteral("frm_Chart"));
            EXPECT_EQ(result, 0);
            // Every failing call shows exactly one message box, in both the plain and the Gantt
            // form.
            EXPECT_EQ(boxes.count(), before + 1);
            EXPECT_EQ(view.loads(), loads);
            EXPECT_EQ(gGlbl_Rs.State(), db::adStateClosed);
            EXPECT_FALSE(forms::waitCursor());
        }
    }
    // The five values from the first fill are still in the chart after all eight failures.
    EXPECT_EQ(view.series()[0].values.size(), 5);
    EXPECT_TRUE(log().contains("frm_Chart"));
}

TEST_F(Chart, AClosedConnectionGivesMinus99AndTouchesNothing)
{
    // Once closed, the connection gives -99 and no fill. loads stays 0 because this test never
    // loaded the view.
    gGlbl_Conn.Close();
    EXPECT_EQ(wrapper.SetbindRSGantt(runs(), QStringLiteral("name"), QStringLiteral("minutes"), QStringLiteral("frm_Test")), -99);
    EXPECT_EQ(view.loads(), 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(forms::waitCursor());
}
