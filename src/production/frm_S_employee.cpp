/*
 * Lets the operator pick the worker for the record shown on the day-report screen. The two text
 * boxes narrow an employee grid by name and by number. Loading copies two captions from that
 * screen into hidden labels, binds the grid wrapper, sets its columns and runs the first search.
 * Saving writes the chosen employee number against that screen's op_seq_sub, copies the name and
 * number into its labels and closes. Closing alone changes nothing.
 */
#include "production/frm_S_employee.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "production/dayreport_sql.h"
#include "production/frm_S_dayReport.h"
#include "touch/dialogs.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_employee");
constexpr ColorValue kCaptionBox = 0xFFC0C0;

// Every frame and caption label on this form gets the same look: black centred text on the light
// caption colour in a bold 14.25 point font.
Label *placeCaptionBox(QDialog *w, const char *name, int left, int top, int width, int height, const QString &text)
{
    auto *l = place<Label>(w, QString::fromLatin1(name), left, top, width, height);
    l->setCaption(text);
    l->setBackColor(kCaptionBox);
    l->setForeColor(color::Black);
    l->setAlignment(Qt::AlignCenter);
    setDesignFont(l, QStringLiteral("맑은 고딕"), 14.25, true);
    return l;
}

} // namespace

EmployeeView::EmployeeView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    // Each caption label sits inside a larger frame label placed just before it. Label3 at 360,360
    // lies within Label28's 240..2100 by 120..1020 box, so the frame must be created first to stay
    // underneath.
    Label28 = placeCaptionBox(w, "Label28", 240, 120, 1860, 900, QString());
    Label3 = placeCaptionBox(w, "Label3", 360, 360, 1620, 420, QStringLiteral("작 업 자"));
    txtemployee_name = place<TextBox>(w, QStringLiteral("txtemployee_name"), 2280, 120, 4455, 930);
    Label1 = placeCaptionBox(w, "Label1", 240, 1080, 1860, 900, QString());
    Label2 = placeCaptionBox(w, "Label2", 360, 1320, 1620, 420, QStringLiteral("사     번"));
    txtemployee_no = place<TextBox>(w, QStringLiteral("txtemployee_no"), 2280, 1080, 4455, 930);
    for (TextBox *t : {txtemployee_name, txtemployee_no})
        setDesignFont(t, QStringLiteral("맑은 고딕"), 14.25, true);

    cmd_query = new ButtonArray(w, QStringLiteral("cmd_query"));
    // Only index 0 of the array is placed, and cmd_query_Click ignores the index it receives.
    TouchButton *query = cmd_query->place(w, 0, 6840, 960, 1575, 1095);
    query->setCaption(QStringLiteral("조회"));
    query->setBackColor(color::ButtonPlain);
    query->setForeColor(color::Black);
    setDesignFont(query, QStringLiteral("맑은 고딕"), 16, true);

    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 240, 2160, 8160, 7200);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), 3840, 9600, 2220, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), 6240, 9600, 2220, 1500, touch::face::close);

    lblProcess_code = place<Label>(w, QStringLiteral("lblProcess_code"), 240, 9600, 600, 300);
    lblOp_seq_sub = place<Label>(w, QStringLiteral("lblOp_seq_sub"), 240, 9960, 600, 300);
    // Hidden labels that only hold values copied in Form_Load.
    lblProcess_code->setVisible(false);
    lblOp_seq_sub->setVisible(false);
}

frm_S_employee::frm_S_employee()
    : Form(WindowDesign{kName, QStringLiteral("Form1"), QRect(0, 0, 8805, 11460), color::SysInfoBackground,
                        WindowDesign::None})
{
}

void frm_S_employee::wire(EmployeeView &v)
{
    QObject::connect(v.cmd_query, &ButtonArray::Click, this, &frm_S_employee::cmd_query_Click);
    QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, &frm_S_employee::cmdSave_Click);
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, &frm_S_employee::Command14_Click);
}

void frm_S_employee::Form_Load()
{
    EmployeeView &v = view();
    // The captions are copied once, at load, so later changes on the day-report screen do not
    // reach these labels.
    DayReportView &day = screen<frm_S_dayReport>().view();
    v.lblProcess_code->setCaption(day.lblProcess_code->Caption());
    v.lblOp_seq_sub->setCaption(day.lblOp_seq_sub->Caption());
    // The wrapper is bound to the grid before lsSpreadInit and lsQuery, both of which act through
    // spr.
    spr.Spr(v.ss);
    lsSpreadInit();
    lsQuery();
}

void frm_S_employee::lsSpreadInit()
{
    // The second argument, 3, matches the three columns declared below.
    spr.SetInit(0, 3, 45, 0, 18, true, true, false, QStringLiteral("1"), true);
    static const clsSpread::Column columns[] = {
        {.id = "idx", .hidden = true},
        {.id = "사번", .width = 25},
        {.id = "작업자명", .width = 25},
    };
    spr.SetColumns(columns);
}

void frm_S_employee::lsQuery()
{
    EmployeeView &v = view();
    // Both fragments go into one query, so an empty box does not narrow by its field. The query
    // text is kept in the shared gGlbl_Sql.
    gGlbl_Sql = sql::employees(v.txtemployee_name->Text(), v.txtemployee_no->Text());
    // The grid is filled from the query, and the row count it returns is kept in gGlbl_RowCount.
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
}

void frm_S_employee::cmd_query_Click(int)
{
    lsQuery();
}

void frm_S_employee::Command14_Click()
{
    unload();
}

void frm_S_employee::cmdSave_Click()
{
    EmployeeView &v = view();
    // With no active row, ActiveRow below 1, the first employee is taken. For example, five rows
    // and ActiveRow 0 give row 1.
    const int row = v.ss->ActiveRow() >= 1 ? v.ss->ActiveRow() : 1;
    // A search that found nobody leaves the record's worker as it was.
    if (v.ss->MaxRows() < 1 || row > v.ss->MaxRows()) {
        unload();
        return;
    }
    // Cells are read by column ID, so the hidden idx column and the column order do not matter.
    const QString name = spr.TextWithColID(QStringLiteral("작업자명"), row);
    const QString number = spr.TextWithColID(QStringLiteral("사번"), row);
    frm_S_dayReport &day = screen<frm_S_dayReport>();
    // The record is keyed by the day-report screen's current op_seq_sub caption, not by the copy
    // kept in the hidden label.
    gGlbl_Sql = sql::updateWorker(number, day.view().lblOp_seq_sub->Caption());
    // If the write fails, the message is shown, but the labels below are still set and the form
    // still closes.
    if (!ModDB::gfExecTrans(gGlbl_Sql, gGlbl_Conn, QStringLiteral("Form1")))
        touch::showMessage001(QStringLiteral("저장 실패"));
    day.view().lblEmployee_name->setCaption(name);
    day.view().lblemployee_no->setCaption(number);
    unload();
}
