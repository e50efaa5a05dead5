/*
 * Shows a tool dialog listing employees sorted by name, with a hidden idx, the employee number and
 * the name. Form_Load centres the window, attaches the grid helper, defines the columns and only
 * then runs the query. Choosing copies the selected row's name and number into two labels of
 * frm_S_jajutest's view and closes the dialog; cancel only closes it.
 */
#include "inspection/frm_S_jajutest.h"

#include "core/globals.h"
#include "platform/forms/design.h"
#include "production/worklist_sql.h"

#include <QScreen>

using namespace forms;

namespace {
const QString kName = QStringLiteral("frm_S_jaju_employee");
constexpr ColorValue kBlue = 0xE39613;

TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left)
{
    // Both buttons share the same top, width and height and differ only in their left edge, all in
    // the window design's units.
    auto *b = place<TouchButton>(parent, QString::fromLatin1(name), left, 7260, 2220, 1500);
    b->setCaption(caption);
    b->setBackColor(color::ButtonPlain);
    b->setForeColor(color::Black);
    setDesignFont(b, QStringLiteral("맑은 고딕"), 20, true);
    return b;
}
} // namespace

JajuEmployeeView::JajuEmployeeView(QDialog *w)
{
    // The dialog is flagged as a tool window.
    w->setWindowFlag(Qt::Tool, true);
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 240, 240, 5880, 6840);
    cmdSave = placeButton(w, "cmdSave", QStringLiteral("선  택"), 660);
    Command14 = placeButton(w, "Command14", QStringLiteral("취  소"), 3420);
}

frm_S_jaju_employee::frm_S_jaju_employee()
    : Form(WindowDesign{kName, QString(), QRect(0, 0, 6330, 9060), kBlue, WindowDesign::None})
{
}

void frm_S_jaju_employee::wire(JajuEmployeeView &v)
{
    connect(v.cmdSave, &QAbstractButton::clicked, this, &frm_S_jaju_employee::cmdSave_Click);
    connect(v.Command14, &QAbstractButton::clicked, this, &frm_S_jaju_employee::Command14_Click);
}

void frm_S_jaju_employee::Form_Load()
{
    // The system's place for a new window: the middle of the display.
    if (QScreen *s = window()->screen()) {
        QRect g = window()->geometry();
        g.moveCenter(s->availableGeometry().center());
        window()->move(g.topLeft());
    }
    // The grid must be attached before the column setup and the query, which both work through
    // spr.
    spr.Spr(view().ss);
    lsSpreadInit();
    lsQuery();
}

void frm_S_jaju_employee::lsSpreadInit()
{
    spr.SetInit(0, 3, 40, 0, 16, true, true, false, QStringLiteral("1"), true);
    static const clsSpread::Column columns[] = {
        {.id = "idx", .hidden = true},
        {.id = "사번", .width = 18},
        {.id = "작업자명", .width = 18},
    };
    spr.SetColumns(columns);
}

void frm_S_jaju_employee::lsQuery()
{
    // The statement and the bound row count are kept in the globals gGlbl_Sql and gGlbl_RowCount.
    gGlbl_Sql = production::sql::lines({QStringLiteral("SELECT B_EMP.idx,employee_no, employee_Name"),
                                        QStringLiteral("From B_EMPLOYEE B_EMP"), QStringLiteral("ORDER BY employee_Name")});
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
}

void frm_S_jaju_employee::cmdSave_Click()
{
    JajuEmployeeView &v = view();
    // An active row outside 1 to MaxRows falls back to row 1; for example, active row 0 in a
    // five-row grid picks row 1.
    const int row = v.ss->ActiveRow() >= 1 && v.ss->ActiveRow() <= v.ss->MaxRows() ? v.ss->ActiveRow() : 1;
    const bool any = v.ss->MaxRows() >= 1;
    JajutestView &t = forms::screen<frm_S_jajutest>().view();
    // With an empty grid, both labels are cleared instead of read.
    t.lbl_employee->setCaption(any ? spr.TextWithColID(QStringLiteral("작업자명"), row) : QString());
    t.lblemployee_no->setCaption(any ? spr.TextWithColID(QStringLiteral("사번"), row) : QString());
    unload();
}

void frm_S_jaju_employee::Command14_Click()
{
    // Closes the dialog without touching the labels.
    unload();
}
