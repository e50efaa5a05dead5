#pragma once

// The lot choice of one component row of the running-work screen: the released lots of the
// row's material with stock, a first-in-first-out warning, and a barcode box that takes a scanned
// lot label (lot number, "/", material code; the scanner types it and ends with Enter). The chosen
// lot goes into the active row of the running screen's component grid.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

struct LotSelectView
{
    explicit LotSelectView(QDialog *w);
    spread::fpSpread *ss;
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    forms::TextBox *txtBarcode;
    forms::Shape *Shape1;
    forms::Label *Label3;            // "바코드 스캔"
    forms::Label *lblProduct_code;   // hidden: the material of the row
};

class frm_S_lot_select : public forms::Form<LotSelectView>
{
    Q_OBJECT
public:
    frm_S_lot_select();

    clsSpread spr;   // the grid wrapper of `ss`

    // The row to choose for, stored before the screen is shown; only the material takes part.
    void lsProductCode(const QString &argProductCode, const QString &argLot_no, const QString &argOpSeqSub,
                       const QString &argEquipment_code);

    void lsQuery();
    // The lot that should be used before `lot`, or "0".
    QString lsFifoLot(const QString &productCode, const QString &lot);
    void cmdSave_Click();
    void txtBarcode_KeyPress(int KeyAscii);
    void Command14_Click();

protected:
    void wire(LotSelectView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    // The component code of the running screen's active row, or the stored material.
    QString materialOfRow();
    // A lot that another row of the same component already carries is refused with a message.
    bool lotOnAnotherRow(const QString &lot);
    void refuseScan(const QString &text);

    QString argProductCode;
    QString argLot_no;
    QString argOpSeqSub;
    QString argEquipment_code;
};
