#pragma once

// A printed report as a document of pages. Each page is drawn by the report in twips
// (1440 to the inch) from the top-left corner of the page's printable area, whatever the
// resolution of the device: a PDF file, a printer or the preview.

#include <QFont>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace report {

inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double TwipsPerPoint = 20.0;

struct Document
{
    QPageLayout layout;   // page size, orientation and margins
    int pages = 0;
    // Draws page `page` (from 0); the painter's unit is one twip.
    std::function<void(QPainter &painter, int page)> paintPage;
};

// A report of equal bands laid from the top of each page down, as many to a page as the
// printable height holds (at least one); band `band` (from 0) is drawn with its top-left corner
// at the origin.
Document bandDocument(const QPageLayout &layout, const QSizeF &bandTwips, int bands,
                      std::function<void(QPainter &painter, int band)> paintBand);

// A4 landscape with margins in twips.
QPageLayout a4Landscape(double leftRightTwips, double topBottomTwips);

// Draws every page of the document on an open painter of a paged device (a printer or a PDF
// writer, whose page layout is the document's).
void paint(const Document &doc, QPagedPaintDevice &device, QPainter &painter);

// Writes the document as a PDF file; false with `error` when the file cannot be written.
bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);


// A font of a face the report names (mapped to an installed face as the screens' faces are),
// its size in points, for a painter whose unit is one twip.
QFont twipsFont(const QString &family, double points, bool bold = false);

} // namespace report
