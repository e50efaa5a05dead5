/*
 * Draws the pictures of keypad keys at whatever pixel size the key has. Every face starts from
 * `body`, a rounded plate shaded top to bottom in one colour. One decoration is then painted on
 * it: a word or digit through `text`, which shrinks its font to fit the key, seven-segment bars
 * through `drawSegments` and the `segmentsOf` table, or a drawn shape. The public functions in
 * `touch::face` only choose the colours, the word or the shape.
 */
#include "touch/keyfaces.h"

#include "platform/forms/fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace touch::face {

namespace {
const QColor kGrey(0xD8, 0xD8, 0xD8);
const QColor kInk(0x20, 0x20, 0x28);
const QColor kBlueViolet(0x5A, 0x4F, 0xCF);
const QColor kPink(0xE8, 0x5A, 0x9A);

// A key body: a vertical gradient of the colour, rounded, with a thin darker edge.
QPixmap body(const QSize &px, const QColor &c)
{
    // Never smaller than 8×8 pixels, so a zero or tiny size still gives a drawable plate.
    QPixmap pm(px.expandedTo(QSize(8, 8)));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, c.lighter(115));
    g.setColorAt(1, c.darker(110));
    // Inset by one pixel so the 1.5-pixel edge pen is not clipped at the pixmap border.
    const QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    // For example, a 100×60 key gives a 98×58 plate and a corner radius of 58 × 0.12 = 6.96.
    const qreal radius = qMin(r.width(), r.height()) * 0.12;
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    return pm;
}

void text(QPixmap &pm, const QString &t, const QColor &ink, double heightShare)
{
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = forms::designFont(QStringLiteral("굴림"), 10, true);
    // The starting size is a share of the key height, but at least 8 pixels; for example, a height
    // of 60 with a share of 0.42 starts at 25 pixels.
    f.setPixelSize(qMax(8, int(pm.height() * heightShare)));
    // Keep the word inside the key.
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(t) > pm.width() * 0.86)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(pm.rect(), Qt::AlignCenter, t);
}

QPixmap worded(const QSize &px, const QColor &field, const QString &word)
{
    QPixmap pm = body(px, field);
    text(pm, word, Qt::white, 0.42);
    return pm;
}

// Seven segments a..g: top, upper right, lower right, bottom, lower left, upper left, middle.
QString segmentsOf(QChar d)
{
    switch (d.unicode()) {
    case '0': return QStringLiteral("abcdef");
    case '1': return QStringLiteral("bc");
    case '2': return QStringLiteral("abdeg");
    case '3': return QStringLiteral("abcdg");
    case '4': return QStringLiteral("bcfg");
    case '5': return QStringLiteral("acdfg");
    case '6': return QStringLiteral("acdefg");
    case '7': return QStringLiteral("abc");
    case '8': return QStringLiteral("abcdefg");
    case '9': return QStringLiteral("abcdfg");
    case 'C': return QStringLiteral("adef");
    // Any other character lights no segments, leaving a plain plate.
    default: return QString();
    }
}

void drawSegments(QPixmap &pm, QChar d, const QColor &ink)
{
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The digit box is 62% of the key height and about half as wide. For example, a height of 100
    // gives h 62, w 32.24, thickness 6.82 and half 31.
    const qreal h = pm.height() * 0.62;
    const qreal w = h * 0.52;
    const qreal t = qMax<qreal>(2.5, h * 0.11);      // segment thickness
    const qreal x0 = (pm.width() - w) / 2;
    const qreal y0 = (pm.height() - h) / 2;
    const qreal half = h / 2;
    // Horizontal bars are shortened by 0.6 × thickness at each end, and vertical bars cover half
    // the height minus 1.2 × thickness. This keeps the bars from overlapping at the corners and at
    // the middle bar.
    auto horizontal = [&](qreal y) { return QRectF(x0 + t * 0.6, y - t / 2, w - t * 1.2, t); };
    auto vertical = [&](qreal x, qreal y) { return QRectF(x - t / 2, y + t * 0.6, t, half - t * 1.2); };
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (QChar s : segmentsOf(d)) {
        QRectF r;
        switch (s.unicode()) {
        case 'a': r = horizontal(y0); break;
        case 'b': r = vertical(x0 + w, y0); break;
        case 'c': r = vertical(x0 + w, y0 + half); break;
        case 'd': r = horizontal(y0 + h); break;
        case 'e': r = vertical(x0, y0 + half); break;
        case 'f': r = vertical(x0, y0); break;
        // `segmentsOf` only returns the letters a to g, so each pass sets `r`.
        case 'g': r = horizontal(y0 + half); break;
        }
        p.drawRoundedRect(r, t / 2, t / 2);
    }
}
} // namespace

QPixmap digit(QChar d, const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    text(pm, QString(d), kInk, 0.62);
    return pm;
}

QPixmap segmentDigit(QChar d, const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    drawSegments(pm, d, kInk);
    return pm;
}

QPixmap clearKey(const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    // Reuses the segment table's "C" pattern (top, bottom and both left bars), drawn in red
    // instead of dark ink.
    drawSegments(pm, QLatin1Char('C'), QColor(0xD0, 0x20, 0x20));
    return pm;
}

QPixmap backspace(const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = pm.height() * 0.40;
    // The arrow is 40% of the key height tall and at most 2.2 times that wide, but never wider
    // than 62% of the key.
    const qreal w = qMin(pm.width() * 0.62, h * 2.2);
    const qreal x = (pm.width() - w) / 2;
    const qreal y = (pm.height() - h) / 2;
    QPainterPath arrow;
    // The point sits at the left middle, the head reaches 0.7 × h to the right, and the shaft lies
    // between 28% and 72% of the arrow's height.
    arrow.moveTo(x, y + h / 2);
    arrow.lineTo(x + h * 0.7, y);
    arrow.lineTo(x + h * 0.7, y + h * 0.28);
    arrow.lineTo(x + w, y + h * 0.28);
    arrow.lineTo(x + w, y + h * 0.72);
    arrow.lineTo(x + h * 0.7, y + h * 0.72);
    arrow.lineTo(x + h * 0.7, y + h);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x50, 0xD0));
    p.drawPath(arrow);
    return pm;
}

QPixmap blank(const QSize &px)
{
    return body(px, kGrey);
}

QPixmap dash(const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    QPainter p(&pm);
    const qreal w = pm.width() * 0.45;
    const qreal t = qMax<qreal>(3, pm.height() * 0.09);
    p.fillRect(QRectF((pm.width() - w) / 2, (pm.height() - t) / 2, w, t), Qt::black);
    return pm;
}

QPixmap point(const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = qMax<qreal>(3, pm.height() * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The dot sits at 62% of the height, below centre, like a decimal point.
    p.drawEllipse(QPointF(pm.width() / 2.0, pm.height() * 0.62), r, r);
    return pm;
}

QPixmap enter(const QSize &px) { return worded(px, kBlueViolet, QStringLiteral("등록")); }
QPixmap close(const QSize &px) { return worded(px, kPink, QStringLiteral("닫기")); }
QPixmap confirm(const QSize &px) { return worded(px, kBlueViolet, QStringLiteral("확인")); }
QPixmap cancel(const QSize &px) { return worded(px, kPink, QStringLiteral("취소")); }

QPixmap judgement(const QString &word, const QSize &px)
{
    QPixmap pm = body(px, kGrey);
    // Only the exact word "NG" is red; any other word is drawn black.
    text(pm, word, word == QLatin1String("NG") ? QColor(0xD0, 0x10, 0x10) : Qt::black, 0.5);
    return pm;
}

} // namespace touch::face
