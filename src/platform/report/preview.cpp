/*
 * Builds the report preview window and ties it to a Document the form holds. The
 * QPrintPreviewWidget draws pages on a QPrinter owned by PreviewView. On each paint request it
 * calls paint with the stored document, and each preview change updates the page-count label.
 * showDocument copies the document, applies its layout to that printer and refreshes the preview
 * before showing the window. Printing asks the system dialog for a printer, then paints the same
 * document again through printOn.
 */
#include "platform/report/preview.h"

#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace report {

// The window is not kept on top, and one printer is created here so the preview widget and the
// print dialog share a single device.
PreviewView::PreviewView(QDialog *w) : printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    auto *column = new QVBoxLayout(w);
    preview = new QPrintPreviewWidget(printer.get(), w);
    preview->setObjectName(QStringLiteral("preview"));
    column->addWidget(preview, 1);

    auto *row = new QHBoxLayout;
    lblPages = new forms::Label(w);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    forms::setDesignFont(lblPages, QStringLiteral("맑은 고딕"), 12, true);
    row->addWidget(lblPages, 1);
    // Each button gets the same face and a minimum size given in twips, and is added to the row
    // after the page label.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new forms::TouchButton(w);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::setDesignFont(b, QStringLiteral("맑은 고딕"), 14, true);
        b->setMinimumSize(forms::twipsToPx(2000), forms::twipsToPx(700));
        row->addWidget(b);
        return b;
    };
    cmdPrint = button("cmdPrint", QStringLiteral("인쇄"));
    cmdClose = button("cmdClose", QStringLiteral("닫기"));
    column->addLayout(row);
}

PreviewView::~PreviewView() = default;

PrintPreview::PrintPreview(const QString &name, const QString &caption)
    : Form(forms::WindowDesign{name, caption, QRect(600, 600, 16500, 12000), forms::color::SysButtonFace,
                               forms::WindowDesign::Sizable, false, false, false})
{
}

void PrintPreview::wire(PreviewView &v)
{
    QObject::connect(v.cmdPrint, &QAbstractButton::clicked, this, &PrintPreview::cmdPrint_Click);
    QObject::connect(v.cmdClose, &QAbstractButton::clicked, this, &PrintPreview::cmdClose_Click);
    // A fresh QPainter is made for each paint request; its destructor ends painting on the
    // preview's printer once every page is drawn.
    QObject::connect(v.preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        paint(m_doc, *printer, painter);
    });
    QObject::connect(v.preview, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::refreshPages);
}

void PrintPreview::Form_Load()
{
    refreshPages();
}

void PrintPreview::showDocument(const Document &doc)
{
    m_doc = doc;
    PreviewView &v = view();
    // The layout reaches the printer before updatePreview, so the refreshed preview lays out pages
    // with the document's page size and margins.
    v.printer->setPageLayout(doc.layout);
    v.preview->setZoomMode(QPrintPreviewWidget::FitInView);
    v.preview->updatePreview();
    show();
}

void PrintPreview::refreshPages()
{
    // When hasView() reports no view there is no label to update.
    if (!hasView())
        return;
    PreviewView &v = view();
    const int pages = v.preview->pageCount();
    // Shows the current page over the total; with no pages the current page is forced to 0, giving
    // "0 / 0".
    v.lblPages->setCaption(QStringLiteral("%1 / %2 쪽").arg(pages > 0 ? v.preview->currentPage() : 0).arg(pages));
}

void PrintPreview::cmdPrint_Click()
{
    PreviewView &v = view();
    // A PC without a printer offers a PDF file: named by the report and the time, in the folder
    // "report" of the program folder, unless the operator names another.
    if (v.printer->outputFormat() == QPrinter::PdfFormat) {
        QDir().mkpath(platform::programPath(QStringLiteral("report")));
        v.printer->setOutputFileName(platform::programPath(
            QStringLiteral("report/%1_%2.pdf").arg(name(), platform::Clock::now().toString(QStringLiteral("yyMMddHHmmss")))));
    }
    QPrintDialog dialog(v.printer.get(), window());
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOn(*v.printer);
}

void PrintPreview::printOn(QPrinter &printer)
{
    // The print dialog may have changed the page settings, so the document's layout is applied
    // again before painting.
    printer.setPageLayout(m_doc.layout);
    QPainter painter;
    // A printer that cannot start painting gets an error box, and no page is drawn.
    if (!painter.begin(&printer)) {
        forms::MsgBox(QStringLiteral("인쇄할 수 없습니다. 프린터를 확인하세요."), forms::vbCritical, QStringLiteral("오류"));
        return;
    }
    paint(m_doc, printer, painter);
    painter.end();
}

void PrintPreview::cmdClose_Click()
{
    unload();
}

} // namespace report
