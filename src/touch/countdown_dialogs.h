#pragma once

// The countdown dialogs `frm_MSG_End` and `frm_MSG_Start`: they announce that the chosen work
// ends (starts) by itself after five seconds, count the seconds down once a second, and report
// the outcome in the `lvStartPop` of their screen (the running-work screen, the work-order
// list): True when the countdown ran out, False when the operator cancelled. Any way of
// closing other than the countdown running out counts as cancel.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "touch/countdown_rules.h"

namespace touch {

struct CountdownView
{
    CountdownView(QDialog *w, int secondsHeight);
    forms::Label *Lb_msg;
    forms::Label *Lb_Sec;
    forms::Timer *Timer2;
    forms::TouchButton *Command14; // cancel "취소"
};

struct MsgEndView : CountdownView
{
    explicit MsgEndView(QDialog *w) : CountdownView(w, 375) {}
};
struct MsgStartView : CountdownView
{
    explicit MsgStartView(QDialog *w) : CountdownView(w, 615) {}
};

template <class V>
class CountdownDialog : public forms::Form<V>
{
public:
    using forms::Form<V>::Form;

    qint16 lvSec = 4;

    void Timer2_Timer();
    void Command14_Click();

protected:
    virtual QString firstLine() const = 0;
    virtual QString secondLine() const = 0;
    virtual void setStartPop(bool value) = 0; // the owner screen's lvStartPop

    void wire(V &v) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void closeWith(bool value);
    bool m_byKey = false;
};

class frm_MSG_End : public CountdownDialog<MsgEndView>
{
public:
    frm_MSG_End();

protected:
    QString firstLine() const override;
    QString secondLine() const override;
    void setStartPop(bool value) override;
};

class frm_MSG_Start : public CountdownDialog<MsgStartView>
{
public:
    frm_MSG_Start();

protected:
    QString firstLine() const override;
    QString secondLine() const override;
    void setStartPop(bool value) override;
};

} // namespace touch
