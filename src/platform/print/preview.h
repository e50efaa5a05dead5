#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// Print previews of the program's printouts: a modal window showing the pages, from which the
// operator prints on a printer of the system ("인쇄") or closes it ("닫기"); and the same pages
// as a PDF file.
namespace platform {

struct PrintJob
{
    QString title;                                      // window title and document name
    QPageLayout layout;                                 // set on the device before painting
    // Paints every page (newPage between them); false when it cannot.
    std::function<bool(QPagedPaintDevice &)> paint;
};

// Shows the preview modally; returns when the operator closes it. True when the pages went to
// a printer from it.
bool showPrintPreview(const PrintJob &job, QWidget *parent = nullptr);

// The job whose preview is open (the innermost), or null: a program watching the preview (a test,
// a scripted terminal) can write its pages.
const PrintJob *currentPrintJob();

// Writes the pages as a PDF file; false when the file cannot be written or painted.
bool writePdf(const PrintJob &job, const QString &path);

} // namespace platform
