#pragma once

// The message dialog `frm_MSG_001`, the exit confirmation `frm_MSG_002` and the yes/no
// confirmation `frm_MSG_004`. A caller writes the text into `Lb_msg` (touching the label loads
// the dialog, which places itself first), shows the dialog modally and then reads `AA`:
// "Exit" after the confirming key, "Cancel" after the other key or any other way of closing.
// `AA` is "" until the first answer and survives the dialog's unloading. The dialogs place
// themselves at a fraction of the work-order list's size and stay on top.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

namespace touch {

// ---- frm_MSG_001 ---------------------------------------------------------------------------

struct Msg001View
{
    explicit Msg001View(QDialog *w);
    forms::Label *Lb_msg;
    forms::TouchButton *Command14;
};

class frm_MSG_001 : public forms::Form<Msg001View>
{
public:
    frm_MSG_001();
    void Command14_Click();

protected:
    void wire(Msg001View &v) override;
    void Form_Load() override;
};

// Writes `text` into frm_MSG_001's `Lb_msg` and shows it modally.
void showMessage001(const QString &text);

// ---- the two confirmations -----------------------------------------------------------------

struct ConfirmView
{
    ConfirmView(QDialog *w, const QRect &labelTwips, const QString &designCaption);
    forms::Label *Lb_msg;
    forms::TouchButton *Command14; // confirm "확인"
    forms::TouchButton *Command1;  // cancel "취소"
};

struct Msg002View : ConfirmView
{
    explicit Msg002View(QDialog *w);
};
struct Msg004View : ConfirmView
{
    explicit Msg004View(QDialog *w);
};

template <class V>
class ConfirmDialog : public forms::Form<V>
{
public:
    using forms::Form<V>::Form;

    QString AA;

    void Command14_Click() { answer(QStringLiteral("Exit")); }
    void Command1_Click() { answer(QStringLiteral("Cancel")); }

protected:
    // What else the answer does besides setting AA.
    virtual void answered(const QString &) {}

    void wire(V &v) override;
    void Form_Unload() override
    {
        if (!m_byKey)
            setAnswer(QStringLiteral("Cancel")); // closed some other way
    }

private:
    void setAnswer(const QString &a)
    {
        AA = a;
        answered(a);
    }
    void answer(const QString &a)
    {
        setAnswer(a);
        m_byKey = true;
        this->unload();
        m_byKey = false;
    }
    bool m_byKey = false;
};

class frm_MSG_002 : public ConfirmDialog<Msg002View>
{
public:
    frm_MSG_002();

protected:
    void Form_Load() override;
};

class frm_MSG_004 : public ConfirmDialog<Msg004View>
{
public:
    frm_MSG_004();

protected:
    void Form_Load() override;
    // "OK" or "" into the inspection screen's `lbldelete_type`, only while that screen is
    // loaded: the answer never loads the inspection screen as a side effect.
    void answered(const QString &a) override;
};

// Places a dialog at a fraction of the work-order list's size (reading it loads the list).
void placeAtListFraction(forms::Screen &dialog, double fraction);

} // namespace touch
