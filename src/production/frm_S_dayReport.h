#pragma once

// The running-work screen: one running production record of this PC's equipment, with its order,
// shift, worker, crew, times, product, counts, mould shots and the grid of component lots fed into
// the run. The state of the shown record lives in the captions of named labels, visible and
// hidden; the work-order list, the screen's dialogs and the inspection screen read and write
// them by name. An empty `lblOp_seq_sub` means that no record is shown.

#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/pickers.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"
#include "production/full_screen_controls.h"

#include <functional>

// The top bar (FullScreenBar) keeps the three history buttons hidden.
struct DayReportView : production::FullScreenBar
{
    explicit DayReportView(QDialog *w);

    // bands, top to bottom
    forms::Frame *Frame1;   // top bar
    forms::Frame *Frame2;   // header
    forms::Frame *Frame;    // record panel
    forms::Frame *Frame3;   // command bar
    forms::Frame *Frame4;   // equipment bar

    // header
    forms::Shape *Shape0;                  // "Shape(0)", the blue box behind the title
    forms::Label *lblWC_name;

    // hidden state labels
    forms::Label *lblOp_seq_sub;
    forms::Label *lblseq;
    forms::Label *lblMold_No;
    forms::Label *lblProcess_code;
    forms::Label *lblWC_code;
    forms::Label *lblEquipment_code;
    forms::Label *lblemployee_no;
    forms::Label *lblProduct_code;
    forms::Label *lblProduct_type_code;
    forms::Label *lblProduct_Gubun;
    forms::Label *lblOk_Cnt2;
    forms::Label *lblBad_Cnt2;
    forms::Label *lbl_okcnt2;
    forms::Label *lbl_badcnt2;
    forms::Label *lblLotno;
    forms::Label *lblCar_code;

    // record panel: captions and values
    QList<forms::Label *> captions;        // Label1 .. (the navy caption boxes)
    forms::Label *lblJakupdate;
    forms::Label *lbl_juya;
    forms::Label *lblEmployee_name;        // touch: worker dialog
    forms::Label *lblJakupsu;              // touch: crew keypad
    forms::Label *lblStDate;
    forms::Label *lblStTime;               // touch: start-time keypad
    forms::Label *lblEdTime;               // touch: end-time keypad
    forms::Label *lbl_jakupjisi_num;
    forms::Label *lblJisi_Cnt;
    forms::Label *lblMin;
    forms::Label *lblPumbun;
    forms::Label *lblProduct_name;
    forms::Label *lblCar_name;
    forms::Label *lblStandard;
    forms::Label *lblJakup_Cnt;
    forms::Label *lblMold_chk;
    forms::Label *lblMold_cnt;
    forms::Label *lblOk_Cnt;               // touch: good-count keypad
    forms::Label *lblBad_Cnt;              // touch: defect dialog
    forms::Label *lblProgressCaption;      // "진행율", hidden
    forms::Label *lblProgress;             // hidden

    // the lot band and its hidden controls
    forms::Frame *picLot;
    forms::Label *lblLotCaption;           // "투입 LOT 선택"
    forms::OptionButton *optAuto0;              // "optAuto(0)" 자동투입, selected
    forms::OptionButton *optAuto1;              // "optAuto(1)" 수동투입
    forms::TouchButton *cmdRowCopy;
    forms::TouchButton *CmdCancel;
    forms::TouchButton *CmdCN;
    forms::TouchButton *CmdST;
    forms::Shape *Shape4;
    forms::TouchButton *CmdChange;         // hidden, in the panel

    spread::fpSpread *ss;                  // the component lots

    // command bar
    forms::TouchButton *btnProcess_test;
    forms::TouchButton *btnCancel;
    forms::TouchButton *btnBigadong;
    forms::TouchButton *btnEnd;
    forms::TouchButton *btnMiddle;         // hidden
    forms::TouchButton *bnt_compulsion;    // hidden
    forms::TouchButton *btnBigadong_s;     // hidden
    forms::TouchButton *btnBigadong_e;     // hidden

    // equipment bar
    forms::ButtonArray *btnEquipment2;     // 14, hidden at design

    forms::Timer *Timer1;                  // the clock, 1000 ms
    forms::Timer *Timer2;                  // the order-totals poll, 5000 ms from the load on
    forms::Timer *Timer3;                  // the idle check, 30000 ms, never enabled
};

class frm_S_dayReport : public forms::Form<DayReportView>, public production::FullScreenTouches
{
    Q_OBJECT
public:
    frm_S_dayReport();

    // Set by the work-order list before it calls lsQuery, and by an equipment touch.
    QString lvEquipment_code;
    // The process condition of the handed-over order ("AND B_PR.process_code = '...'").
    QString lvSerchSQL;
    bool lvStartPop = false;   // written by the end countdown dialog
    qint16 mouseX = 0;         // cursor at the last idle tick
    qint16 mouseY = 0;
    qint16 lvLotIndex = 0;     // lot assignment: the lot the next split row takes
    bool lvCopyDone = false;   // lot assignment: the split pass found no open row

    clsSpread spr;             // the grid wrapper of `ss`

    // ---- loading ----
    // Loads the running record of lvEquipment_code with the key in lblOp_seq_sub.
    void lsQuery();
    // Refills the component grid from the bill of materials of lblProduct_code.
    void lsBottomQuery();
    // Whether the component grid holds the rows of its last rebuild: false after a rebuild that
    // failed, until one succeeds. The end refuses while it is false.
    bool gridCurrent() const { return m_gridCurrent; }
    void lsDeleteTempDB();
    void TULVAN_Chk();

    // ---- lot assignment ----
    void lsTuip_Sum();
    void lsAutoLot(qint16 argindex, qint16 argIndex2, const QString &argEquipment_code);
    void lsAutoLotCopy(qint16 argindex, qint16 argIndex2, const QString &argEquipment_code);
    bool lsTuipCheck();

    // ---- posting ----
    void lsStockPosting();
    void lsResultUpdate(const QString &status);

    // ---- touches ----
    void btnEquipment2_Click(int Index);
    void btnDayReport_Click() override;   // its own top-bar button: nothing

    void lblOk_Cnt_Click();
    void lblOk_Cnt_Change();
    void lblBad_Cnt_Click();
    void lblJakupsu_Click();
    void lblEmployee_name_Click();
    void lblStTime_Click();
    void lblEdTime_Click();
    void ss_Click(int Col, int Row);

    // ---- commands ----
    void btnBigadong_Click();
    void btnProcess_test_Click();
    void btnCancel_Click();
    void btnEnd_Click();
    void btnMiddle_Click();
    void bnt_compulsion_Click();
    void btnBigadong_s_Click();
    void btnBigadong_e_Click();
    void cmdRowCopy_Click();
    void CmdCancel_Click();
    void CmdChange_Click();
    void CmdCN_Click();
    void CmdST_Click();

    // ---- timers ----
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    // Dialogs of other parts of the screen that the touches open; each is set by the part that
    // builds the dialog and left empty until then (the touch then opens nothing).
    struct Dialogs
    {
        std::function<void()> badQty;     // frm_S_badqty, modal
        std::function<void()> bigadong;   // frm_S_bigadong2, modal
    };
    static Dialogs &dialogs();

protected:
    void wire(DayReportView &v) override;
    void Form_Load() override;

private:
    void lsSpreadInit();
    void lsEquipmentButtons();
    void lsEquipmentByProcess(int &Index);
    // Empties the record labels and the counts, as a load that finds no record does.
    void clearRecord();
    void mouldCheck();
    bool recordShown();
    // Shows the numeric keypad and returns its KEYPAD_no ("" when cancelled).
    QString numericKeypad();

    bool m_gridCurrent = true;
    bool m_equipmentOverflowLogged = false;
    bool m_inTick = false;            // a timer tick is running (maybe inside its own message)
    bool m_pollFailureShown = false;  // the order-totals poll has shown its failure
};

namespace production {

// The hand-over to the running-work screen: shows it, sets the order's process condition, the
// equipment, the order key, the mould, the process and the record key, and loads the record.
struct HandOver
{
    QString processCode;
    QString equipmentCode;
    QString seq;
    QString moldNo;
    QString opSeqSub;
};
void handOverToDayReport(const HandOver &h);

// Makes this screen the running-work screen that the touch screens reach (the end countdown
// writes its lvStartPop).
void registerDayReport();

} // namespace production
