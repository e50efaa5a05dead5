#pragma once

// The work-order list, the home screen of a terminal: the work orders of this PC's equipment
// (yesterday's, today's and every running one), narrowed by a bank of process buttons and a
// bank of equipment buttons, with the commands that cancel an order that has not started,
// reopen the running one on the running-work screen and open the registration of new orders.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"
#include "production/dayreport_sql.h"
#include "production/full_screen_controls.h"

#include <QProcess>

#include <functional>

// The top bar (FullScreenBar) keeps the three history buttons hidden.
struct JakupjisiListView : production::FullScreenBar
{
    explicit JakupjisiListView(QDialog *w);

    // bands, top to bottom
    forms::Frame *picTopBar;
    forms::Frame *picBanner;
    forms::Frame *picProcess;
    forms::Frame *picEquipment;
    forms::Frame *picCommand;

    // banner
    forms::Shape *Shape1;
    forms::Label *lblWC_name;

    // button banks
    forms::ButtonArray *btnEquipment;    // processes, 35
    forms::ButtonArray *btnEquipment2;   // equipment, 14

    spread::fpSpread *ss;

    // command bar
    forms::TouchButton *btnFind;
    forms::TouchButton *btnJakup;
    forms::TouchButton *btnCancel;
    forms::TouchButton *btnStart;

    forms::Timer *Timer1;   // the clock
    forms::Timer *Timer2;   // the idle screen saver, disabled
};

class frm_S_jakupjisi_list : public forms::Form<JakupjisiListView>, public production::FullScreenTouches
{
    Q_OBJECT
public:
    frm_S_jakupjisi_list();

    // Code and name of the process and the equipment button touched last.
    QString lvJakup_procode;
    QString lvJakup_proname;
    QString lvJakup_equipcode;
    QString lvJakup_equipname;
    bool lvStartPop = false;    // written by the start countdown dialog
    qint16 mouseX = 0;          // cursor position at the last idle tick that saw it move
    qint16 mouseY = 0;

    clsSpread spr;              // the grid wrapper of `ss`

    // The refresh: the unfiltered list; other screens call it after showing this one.
    void btnFind_Click();
    void btnEquipment_Click(int Index);
    void btnEquipment2_Click(int Index);
    void ss_Click(int Col, int Row);

    // Top bar: the list's own button only shows the list; the running-work button is a command.
    void btnJakupJisi_Click() override;
    void Timer1_Timer();

    // Commands.
    void btnStart_Click();
    void btnCancel_Click();
    void btnDayReport_Click() override;
    void btnJakup_Click();

    // The idle screen saver.
    void Timer2_Timer();
    // The folder of the installation that holds the part screen savers ("<part number>.scr").
    static QString screenSaverFolder();
    bool screenSaverRunning() const;


protected:
    void wire(JakupjisiListView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    void lsProcessButtons();
    void lsQuery();
    void lsQueryAll();
    void lsEquipmentButtons();

    void fillList(bool all);
    // Fills a bank from the rows of the shared recordset open after a button query; without
    // rows, or with `emptyCodeHidesAll` and an empty first code, the whole bank is hidden.
    // Closes the recordset.
    void fillBank(forms::ButtonArray &bank, bool found, const QString &codeField, const QString &nameField,
                  bool emptyCodeHidesAll, bool &overflowLogged);
    // Hides the buttons of a bank from index `first` on, with their captions and tags.
    void hideFrom(forms::ButtonArray &bank, int first);
    void paintBank(forms::ButtonArray &bank, forms::ColorValue colour);
    int chosenIndex(forms::ButtonArray &bank);
    // Gives the chosen colour to the visible buttons whose tag is `code`, the plain colour to
    // every other one; the caption of the last one marked, or "".
    QString markMatching(forms::ButtonArray &bank, const QString &code);
    int activeRow();
    QString rowText(const QString &colId);
    void message(const QString &text);
    // Appends the record insert and the order's status change of a start to gGlbl_SqlBatch.
    void lsStartInsert(const production::sql::NewRecord &record, const QString &status);

    QString lvFilterSQL;
    bool m_processOverflowLogged = false;
    bool m_equipmentOverflowLogged = false;
    QProcess m_screenSaver;
};

namespace production {

// Makes this screen the work-order list that the login, the site choice and the dialogs of the
// touch screens reach (they place themselves by its size and write its `lvStartPop`).
void registerWorkOrderList();

} // namespace production
