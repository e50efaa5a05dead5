#pragma once

// The two entry screens of a terminal: the member login `FrmLogIn` and the site choice
// `frm_S_Login`. Both lead to the work-order list.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "touch/login_rules.h"

namespace touch {

// The master login code of this installation as "salt$sha256hex" (see masterLoginHash);
// empty: no master login. Set by the start-up from the installation.
void setMasterLoginHash(const QString &saltedHash);
QString masterLoginHashSetting();

// Opens the member login (start-up, when the installation names it as the entry screen).
void openLogin();
// Opens the site choice (start-up, when the installation names it as the entry screen).
void openSiteChoice();

// ---- FrmLogIn ------------------------------------------------------------------------------

struct LogInView
{
    explicit LogInView(QDialog *w);
    forms::Label *Image1;           // background picture
    forms::Label *Label1;           // "VERSION 1.0"
    forms::TextBox *txt_member_code;
    forms::TextBox *txt_member_pass;
    forms::TouchButton *btn_ok;
    forms::TouchButton *btn_exit;
    forms::ButtonArray *fpBtn_1;    // digit pad 0..9 and delete (10), outside the visible area
};

class FrmLogIn : public forms::Form<LogInView>
{
public:
    FrmLogIn();

    // True when B_EMPLOYEE has a row with this employee_no and pwd (both upper-cased and
    // quoted by the caller); keeps that row's name and permission text for the login step.
    bool gfMEMBER_CHECK(const QString &ID, const QString &PASS);

    void btn_ok_Click();
    void btn_exit_Click();
    void txt_member_code_Click();
    void txt_member_pass_Click();
    void fpBtn_1_Click(int Index);

    int failureCount() const { return m_failures; }

protected:
    void wire(LogInView &v) override;
    void Form_Load() override;

private:
    void typeOnKeypad(forms::TextBox *box, bool masked);

    int m_failures = 1;
    forms::TextBox *m_target = nullptr;  // the box that last received the focus
    QString m_memberName;
    QString m_memberPower;
};

// ---- frm_S_Login ---------------------------------------------------------------------------

struct SiteLoginView
{
    explicit SiteLoginView(QDialog *w);
    forms::Label *Image1;           // background picture
    forms::Label *lbl_qor;
    forms::Label *lbl_tamse;
};

class frm_S_Login : public forms::Form<SiteLoginView>
{
public:
    frm_S_Login();

    void lbl_qor_Click();
    void lbl_tamse_Click();

protected:
    void wire(SiteLoginView &v) override;
    void Form_Load() override;

private:
    void choose(const QString &database);
};

} // namespace touch
