/*
 * Turns a report's drawing in twips into pages and plays them onto any paged device. bandDocument
 * packs equal-height bands onto pages. paint scales the painter from twips to the device's logical
 * dots per inch before each page, so callers draw in twips whatever the resolution. writePdf first
 * checks that the path opens for writing, then drives paint through a 1200 dpi PDF writer.
 */
#include "platform/report/document.h"

#include "platform/forms/fonts.h"

#include <QFile>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace report {

Document bandDocument(const QPageLayout &layout, const QSizeF &bandTwips, int bands,
                      std::function<void(QPainter &painter, int band)> paintBand)
{
    const double printableHeight = layout.paintRect(QPageLayout::Inch).height() * TwipsPerInch;
    // A band that fills the height exactly fits, whatever the rounding of the page's measures.
    const int perPage = std::max(1, int(std::floor((printableHeight + 1.0) / bandTwips.height())));
    Document doc;
    doc.layout = layout;
    // For example, a printable height of 11520 twips with 1440-twip bands gives 8 bands a page,
    // and 20 bands then take (20+7)/8 = 3 pages; zero or negative bands give no pages.
    doc.pages = bands <= 0 ? 0 : (bands + perPage - 1) / perPage;
    // The lambda copies perPage, bands, bandTwips and paintBand, so the document stays usable
    // after this call returns.
    doc.paintPage = [=](QPainter &p, int page) {
        for (int i = 0; i < perPage; ++i) {
            const int band = page * perPage + i;
            if (band >= bands)
                break;
            // Save and restore around each band so a band's own transforms or pens do not carry
            // into the next one.
            p.save();
            p.translate(0, i * bandTwips.height());
            paintBand(p, band);
            p.restore();
        }
    };
    return doc;
}

QPageLayout a4Landscape(double leftRightTwips, double topBottomTwips)
{
    // The layout is built in points, so twips are divided by 20; for example, 720 twips become 36
    // points.
    const double lr = leftRightTwips / TwipsPerPoint, tb = topBottomTwips / TwipsPerPoint;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(lr, tb, lr, tb),
                       QPageLayout::Point);
}

void paint(const Document &doc, QPagedPaintDevice &device, QPainter &painter)
{
    // Logical dpi over 1440 maps one twip to device dots; at 1200 dpi one twip is about 0.83 dots.
    const double scale = device.logicalDpiX() / TwipsPerInch;
    for (int page = 0; page < doc.pages; ++page) {
        // newPage is called only between pages, because the device is already on the first page
        // when painting starts.
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, device.logicalDpiY() / TwipsPerInch);
        if (doc.paintPage)
            doc.paintPage(painter, page);
        painter.restore();
    }
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    // Opening the file first lets an unwritable path be reported with the file system's message; a
    // failed begin below only gets a generic one.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(doc.layout);
    writer.setCreator(QStringLiteral("Report_NORVA"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    paint(doc, writer, painter);
    painter.end();
    return true;
}

QFont twipsFont(const QString &family, double points, bool bold)
{
    QFont f = forms::designFont(family, points, bold);
    // A pixel size in twips makes the font's height points times 20 in the painter's twip units;
    // for example, 10 points become 200.
    f.setPixelSize(int(std::lround(points * TwipsPerPoint)));
    return f;
}

} // namespace report
