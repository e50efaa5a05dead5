/*
 * Shows a PrintJob in a modal preview on a high-resolution QPrinter and writes the same job to a
 * PDF file. The preview widget asks the job's paint function for pages whenever it redraws. The
 * print button lets the operator pick a printer in the system dialog, then prints through the same
 * widget. While the dialog runs, a file-level pointer names the open job so currentPrintJob can
 * hand it to a watcher; a nested preview saves the outer job's pointer and restores it when it
 * closes.
 */
#include "platform/print/preview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

namespace {
// Null outside any preview; it is set only for the span of dialog.exec in showPrintPreview.
const PrintJob *g_current = nullptr;
}

const PrintJob *currentPrintJob()
{
    return g_current;
}

bool showPrintPreview(const PrintJob &job, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    printer.setPageLayout(job.layout);

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(job.title);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *preview = new QPrintPreviewWidget(&printer, &dialog);
    preview->setObjectName(QStringLiteral("preview"));
    // The job is captured by reference, which holds because the dialog and its preview are
    // destroyed before this function returns.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &dialog,
                     [&job](QPrinter *p) { job.paint(*p); });

    auto *print = new QPushButton(QStringLiteral("인쇄"), &dialog);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto *close = new QPushButton(QStringLiteral("닫기"), &dialog);
    close->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {print, close}) {
        b->setMinimumSize(140, 56);
        QFont f = b->font();
        f.setPointSize(16);
        f.setBold(true);
        b->setFont(f);
    }
    bool printed = false;
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // printed turns true only after the system dialog is accepted; cancelling that dialog leaves
    // the preview open.
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        QPrintDialog choose(&printer, &dialog);
        if (choose.exec() != QDialog::Accepted)
            return;
        preview->print();
        printed = true;
        dialog.accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(preview, 1);
    layout->addLayout(buttons);

    // Without a screen, a 1280 by 1024 area is assumed, giving a 1024 by 921 dialog (4/5 and 9/10,
    // integer division) centred on it.
    const QRect avail = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    dialog.resize(avail.width() * 4 / 5, avail.height() * 9 / 10);
    dialog.move(avail.center() - dialog.rect().center());
    preview->fitInView();
    const PrintJob *outer = g_current;
    g_current = &job;
    dialog.exec();
    g_current = outer;
    return printed;
}

bool writePdf(const PrintJob &job, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setTitle(job.title);
    pdf.setResolution(300);
    // A layout the writer rejects ends the export before any page is painted.
    if (!pdf.setPageLayout(job.layout))
        return false;
    return job.paint(pdf);
}

} // namespace platform
