#pragma once

// The continue dialog "계속 입력을 하시겠습니까?": its confirming key starts a further production
// record of the work order whose key is in its hidden `lblseq` and closes, showing nothing else;
// its other key answers "Cancel".

#include "touch/dialogs.h"

struct Msg003View : touch::ConfirmView
{
    explicit Msg003View(QDialog *w);
    forms::Label *lblseq;   // hidden: the order to continue
};

class frm_MSG_003 : public forms::Form<Msg003View>
{
    Q_OBJECT
public:
    frm_MSG_003();

    QString AA;   // "Exit" after a confirmed start, "Cancel" after the other key

    void Command14_Click();
    void Command1_Click();

protected:
    void wire(Msg003View &v) override;
    void Form_Load() override;
};
