#pragma once

// The print preview of a report: a modeless window showing the document's pages, from which
// the operator prints on a printer of the machine ("인쇄") or closes the preview ("닫기").
// A report screen derives from it with its own name and caption and hands it the document to
// show; the screen stays usable behind it.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/report/document.h"

#include <memory>

class QPrintPreviewWidget;
class QPrinter;

namespace report {

struct PreviewView
{
    explicit PreviewView(QDialog *w);
    ~PreviewView();

    std::unique_ptr<QPrinter> printer;   // the preview's page device; the print dialog's too
    QPrintPreviewWidget *preview;
    forms::Label *lblPages;              // "1 / 2 쪽"
    forms::TouchButton *cmdPrint;
    forms::TouchButton *cmdClose;
};

class PrintPreview : public forms::Form<PreviewView>
{
    Q_OBJECT
public:
    // `name` is the form name, `caption` the window title.
    PrintPreview(const QString &name, const QString &caption);

    // Shows `doc` in the preview, modeless, raised above the screens.
    void showDocument(const Document &doc);
    const Document &document() const { return m_doc; }

    // Asks for a printer in the standard print dialog and prints every page on it.
    void cmdPrint_Click();
    void cmdClose_Click();
    // Prints every page on a printer that is set up already (the print dialog's answer).
    void printOn(QPrinter &printer);

protected:
    void wire(PreviewView &v) override;
    void Form_Load() override;

private:
    void refreshPages();
    Document m_doc;
};

} // namespace report
