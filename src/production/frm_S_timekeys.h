#pragma once

// The start and end time keypads of the running-work screen: one design, two screens. The
// operator types "HH:MM"; an accepted time goes into the running-work screen's `lblStTime` or
// `lblEdTime` and the keypad closes. Nothing is written to the database here.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"

struct TimeKeyView
{
    TimeKeyView(QDialog *w, const QString &title, const QString &displayName);

    forms::Label *Label28;        // green frame
    forms::Label *Label26;        // title
    forms::Shape *Shape12;        // "Shape(12)", the white box behind the display
    forms::Label *display;        // lblStarttime or lblEndtime
    forms::ButtonArray *cmdNum;   // cmdNum(0) .. cmdNum(9), the index is the digit
    forms::TouchButton *cmdBackSpace;
    forms::TouchButton *Command20;   // blank, no action
    forms::TouchButton *cmdSave;
    forms::TouchButton *Command14;
    // hidden: what the load copies from the running-work screen
    forms::Label *lblProduct_code;
    forms::Label *lblOp_seq_sub;
    forms::Label *lblWC_code;
    forms::Label *lblJakupdate;
    forms::Label *lbl_juya;
};

struct StartTimeView : TimeKeyView
{
    explicit StartTimeView(QDialog *w);
    forms::Label *&lblStarttime = display;
};

struct EndTimeView : TimeKeyView
{
    explicit EndTimeView(QDialog *w);
    forms::Label *&lblEndtime = display;
};

template <class V>
class TimeKeypad : public forms::Form<V>
{
public:
    TimeKeypad(const QString &name, const QString &rejectedText, bool clearOnReject);

    void cmdNum_Click(int Index);
    void cmdBackSpace_Click();
    void cmdSave_Click();
    void Command14_Click() { this->unload(); }
    QString lsTimeCheck();

protected:
    void wire(V &v) override;
    void Form_Load() override;
    // The running-work screen's label that an accepted time goes into.
    virtual forms::Label *target() = 0;

private:
    QString m_rejectedText;
    bool m_clearOnReject;
};

class frm_S_starttime : public TimeKeypad<StartTimeView>
{
public:
    frm_S_starttime();

protected:
    forms::Label *target() override;
};

class frm_S_endtime : public TimeKeypad<EndTimeView>
{
public:
    frm_S_endtime();

protected:
    forms::Label *target() override;
};
