#include "history/tag_report.h"

#include <QPainter>

#include <algorithm>

namespace ticket {

namespace {

const QString kFace = QStringLiteral("휴먼고딕");
const QString kBarcodeFace = QStringLiteral("Arial");
constexpr double kBarcodePoints = 24.75;
constexpr double kBigCarPoints = 50.25;
constexpr int kLine = 15;   // one pixel at 96 dpi
const QColor kBigCarColour(0xC0, 0xC0, 0xC0);

enum Align { Left = int(Qt::AlignLeft), Right = int(Qt::AlignRight), Centre = int(Qt::AlignHCenter) };

// A text in its box, top-aligned; a text wider than its box is drawn smaller until it fits, so
// that no field runs into its neighbour (the barcode text of a 14-digit key is one).
void text(QPainter &p, const QRect &r, const QString &s, double points, Align align, bool bold = true,
          const QString &face = kFace)
{
    const int flags = int(align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    QFont f = report::twipsFont(face, points, bold);
    p.setFont(f);
    const double wide = p.boundingRect(QRectF(r), flags, s).width();
    if (wide > r.width()) {
        f.setPixelSize(std::max(1, int(f.pixelSize() * r.width() / wide)));
        p.setFont(f);
    }
    p.drawText(r, flags, s);
}

void box(QPainter &p, const QRect &r)
{
    p.drawRect(r);
}

// The caption cells of the six table rows and the captions in them.
struct TableRow
{
    int top, height, captionTop;
    const char *caption;
};
constexpr TableRow kRows[] = {
    {800, 750, 1050, "차 종"}, {1550, 750, 1750, "품 번"},  {2300, 750, 2500, "수량"},
    {3050, 750, 3250, "생산일자"}, {3800, 775, 4035, "LOT_NO"}, {4575, 725, 4800, "작업자"},
};

} // namespace

TagFields leftTag(const TagRow &r)
{
    return {r.carName, r.pumbun, r.paletteEa, r.jakupDate, r.lotNo, r.employeeName, r.opSeqSub, r.barCode, r.carName3};
}

TagFields rightTag(const TagRow &r)
{
    return {r.carName2, r.pumbun2, r.paletteEa2, r.jakupDate2, r.lotNo2, r.employeeName2, r.opSeqSub2, r.barCode, r.carName3};
}

void drawTag(QPainter &p, const TagFields &t)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);

    // The large car name lies behind the table in light grey.
    p.setPen(kBigCarColour);
    text(p, QRect(1725, 2355, 3465, 2340), t.bigCarName, kBigCarPoints, Centre);

    p.setPen(QPen(Qt::black, kLine));
    box(p, QRect(0, 0, TagWidth, TagHeight));
    text(p, QRect(300, 307, 2265, 465), QStringLiteral("부품식별표"), 18, Left);
    text(p, QRect(2340, 307, 2265, 465), QStringLiteral("  (주)QOR"), 18, Left);
    text(p, QRect(4230, 230, 3465, 675), t.barcode, kBarcodePoints, Right, false, kBarcodeFace);
    text(p, QRect(5100, 630, 1950, 270), t.recordNo, 9, Right);

    for (const TableRow &row : kRows) {
        box(p, QRect(300, row.top, 1410, row.height));
        text(p, QRect(300, row.captionTop, 1410, 360), QString::fromUtf8(row.caption), 12, Centre);
    }
    // Row 1: car model, and the place of delivery.
    box(p, QRect(1710, 800, 2280, 750));
    text(p, QRect(1710, 1000, 2280, 360), t.carName, 15, Centre);
    box(p, QRect(3990, 800, 1410, 750));
    text(p, QRect(3990, 1050, 1410, 360), QStringLiteral("납품장소"), 12, Centre);
    box(p, QRect(5400, 800, 2250, 750));
    text(p, QRect(5415, 960, 2250, 540), QStringLiteral("(주)QOR"), 18, Centre);
    // Rows 2 to 4 span the tag.
    box(p, QRect(1710, 1550, 5945, 750));
    text(p, QRect(1710, 1750, 5945, 345), t.partNumber, 15, Centre);
    box(p, QRect(1710, 2300, 5945, 750));
    text(p, QRect(1710, 2500, 5945, 360), t.quantity, 15, Centre);
    box(p, QRect(1710, 3050, 5945, 750));
    text(p, QRect(1710, 3250, 5945, 360), t.date, 15, Centre);
    // Rows 5 and 6, beside the inspection cell and the stamp box.
    box(p, QRect(1710, 3800, 3135, 775));
    text(p, QRect(1740, 4035, 3135, 360), t.lotNo, 15, Centre);
    box(p, QRect(1710, 4575, 3135, 725));
    text(p, QRect(1710, 4800, 3135, 345), t.worker, 15, Centre);
    box(p, QRect(4845, 3800, 795, 1505));
    text(p, QRect(4860, 4065, 795, 345), QStringLiteral("검"), 12, Centre);
    text(p, QRect(4845, 4680, 795, 345), QStringLiteral("사"), 12, Centre);
    box(p, QRect(5640, 3800, 2010, 1500));
    p.restore();
}

void drawBand(QPainter &p, const TagRow &row)
{
    drawTag(p, leftTag(row));
    p.save();
    p.translate(RightTagLeft, 0);
    drawTag(p, rightTag(row));
    p.restore();
}

report::Document tagDocument(const QList<TagRow> &rows)
{
    // A4 landscape is 16,838 x 11,906 twips: the band is centred across it, and two bands of
    // 5,670 twips fill its height between margins of 283.
    const QPageLayout layout = report::a4Landscape((16838 - BandWidth) / 2.0, (11906 - 2 * TagHeight) / 2.0);
    return report::bandDocument(layout, QSizeF(BandWidth, TagHeight), int(rows.size()),
                                [rows](QPainter &p, int band) { drawBand(p, rows.at(band)); });
}

} // namespace ticket

void DataReport1::showRows(const QList<ticket::TagRow> &rows)
{
    m_rows = rows;
    showDocument(ticket::tagDocument(rows));
}
