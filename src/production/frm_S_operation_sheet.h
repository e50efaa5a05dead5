#pragma once

// The issue of the process transfer sheet (공정이동표) of the work on the running-work screen:
// "발행" fills the installation's template with the running record's process, product, good
// count, worker, date and lot and shows it in a print preview, from which the operator prints;
// the template itself is never changed.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "production/transfer_sheet.h"

struct OperationSheetView
{
    explicit OperationSheetView(QDialog *w);
    forms::Label *lbl_juya;                 // the question
    forms::TouchButton *cmdmakestatement;   // "발행"
    forms::TouchButton *cmdUnload;          // close
    forms::Label *lblCar_name;              // shows nothing
};

class frm_S_operation_sheet : public forms::Form<OperationSheetView>
{
    Q_OBJECT
public:
    frm_S_operation_sheet();

    void cmdmakestatement_Click();
    void cmdUnload_Click();

protected:
    void wire(OperationSheetView &v) override;
    void Form_Load() override;
};

namespace production {
// What the transfer sheet shows of the running-work screen as it stands.
TransferSheetInput transferSheetInput();
} // namespace production
