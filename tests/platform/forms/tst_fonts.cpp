// Fonts the designs name: Arial with Arial's widths, and one weight across Latin and Hangul.
#include "platform/forms/fonts.h"
#include "platform/spread/fpspread.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

using namespace forms;

TEST(Fonts, ArialHasArialsWidths)
{
    // Liberation Sans is metric-compatible with Arial: a digit of Arial 10 pt is 0.556 em.
    const QFont arial = designFont(QStringLiteral("Arial"), 10);
    EXPECT_EQ(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
    const QFontMetricsF m(arial);
    EXPECT_NEAR(m.horizontalAdvance(QLatin1Char('0')) / QFontInfo(arial).pixelSize(), 0.556, 0.01);
}

TEST(Fonts, OneTextOneWeight)
{
    spread::fpSpread grid;
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.setCol(1);
    grid.setRow(1);
    for (const char *face : {"Arial", "arial", "굴림", "맑은 고딕"}) {
        for (bool bold : {true, false}) {
            grid.setFontName(QString::fromUtf8(face));
            grid.setFontBold(bold);
            // A design's font and a grid cell's font alike.
            for (const QFont &font : {designFont(QString::fromUtf8(face), 12, bold), grid.cellFont(1, 1)}) {
            QTextLayout layout(QStringLiteral("NV1 세단 82315-N1000"), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            ASSERT_GE(runs.size(), 1) << face;
            for (const QGlyphRun &run : runs)
                EXPECT_EQ(run.rawFont().weight() >= QFont::DemiBold, bold)
                    << face << " " << run.rawFont().familyName().toStdString() << " " << run.rawFont().weight();
            }
        }
    }
}
