#include "production/frm_S_bigadong2.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "platform/system/clock.h"
#include "production/dayreport_link.h"
#include "production/entries.h"
#include "touch/dialogs.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"
#include "touch/keypads.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_bigadong2");
constexpr ColorValue kBack = 0xE39613;

Label *placeHidden(QDialog *w, const char *name)
{
    auto *l = place<Label>(w, QString::fromLatin1(name), 0, 0, 1500, 300);
    l->setVisible(false);
    return l;
}

} // namespace

Bigadong2View::Bigadong2View(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 120, 240, 7560, 6840);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), 3000, 7320, 2220, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), 5400, 7320, 2220, 1500, touch::face::close);
    lblProduct_code = placeHidden(w, "lblProduct_code");
    lblOp_seq_sub = placeHidden(w, "lblOp_seq_sub");
    lblWC_code = placeHidden(w, "lblWC_code");
    lblEquipment_code = placeHidden(w, "lblEquipment_code");
    lblEmployee_su = placeHidden(w, "lblEmployee_su");
}

frm_S_bigadong2::frm_S_bigadong2()
    : Form(WindowDesign{kName, QString(), QRect(0, 0, 7815, 9060), kBack, WindowDesign::None})
{
}

void frm_S_bigadong2::wire(Bigadong2View &v)
{
    QObject::connect(v.ss, &spread::fpSpread::Click, this, &frm_S_bigadong2::ss_Click);
    QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, &frm_S_bigadong2::cmdSave_Click);
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, &frm_S_bigadong2::Command14_Click);
}

void frm_S_bigadong2::Form_Load()
{
    Bigadong2View &v = view();
    spr.Spr(v.ss);
    v.lblProduct_code->setCaption(dayreport::caption(QStringLiteral("lblProduct_code")));
    v.lblOp_seq_sub->setCaption(dayreport::caption(QStringLiteral("lblOp_seq_sub")));
    v.lblWC_code->setCaption(dayreport::caption(QStringLiteral("lblWC_code")));
    v.lblEquipment_code->setCaption(dayreport::caption(QStringLiteral("lblEquipment_code")));
    v.lblEmployee_su->setCaption(dayreport::caption(QStringLiteral("lblJakupsu")));
    lsSpreadInit();
    lsQuery();
}

void frm_S_bigadong2::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    static const clsSpread::Column columns[] = {
        {.id = "idx", .hidden = true},
        {.id = "생산실적순번", .width = 15, .hidden = true},
        {.id = "제품코드", .width = 8, .hidden = true},
        {.id = "비가동코드", .width = 10, .halign = AlignCentre, .hidden = true},
        {.id = "비가동명", .width = 25},
        {.id = "분", .width = 15, .cellType = N, .halign = AlignRight, .locked = false, .showSep = true},
    };
    constexpr int kCols = int(std::size(columns));
    spr.SetInit(0, kCols, 40, 0, 16, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
}

void frm_S_bigadong2::lsQuery()
{
    gGlbl_Sql = entries::downtimeList(dayreport::caption(QStringLiteral("lblOp_seq_sub")),
                                      dayreport::caption(QStringLiteral("lblProduct_code")));
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
}

void frm_S_bigadong2::ss_Click(int Col, int Row)
{
    if (Row < 1 || Row > view().ss->MaxRows() || spr.GetColID(Col) != QStringLiteral("분"))
        return;
    auto &pad = forms::screen<touch::frmKey2>();
    pad.showModal();
    if (!pad.KEYPAD_no.isEmpty() && Loaded())
        spr.setValueWithColID(QStringLiteral("분"), Row, pad.KEYPAD_no);
}

bool frm_S_bigadong2::save()
{
    Bigadong2View &v = view();
    QList<entries::DowntimeRow> rows;
    for (int r = 1; r <= v.ss->MaxRows(); ++r) {
        const std::optional<qint64> minutes = entries::cellNumber(spr.ValueWithColID(QStringLiteral("분"), r));
        if (!minutes) {
            touch::showMessage001(QStringLiteral("시간을 확인해주십시오."));
            return false;
        }
        rows.append({spr.TextWithColID(QStringLiteral("idx"), r), spr.TextWithColID(QStringLiteral("비가동코드"), r),
                     spr.TextWithColID(QStringLiteral("분"), r), *minutes});
    }
    const QDateTime now = platform::Clock::now();
    const entries::Stamp stamp{gGlbl_MemberCode, now.toString(QStringLiteral("yyyy-MM-dd")),
                               now.toString(QStringLiteral("HHmmss"))};
    const qint64 crew = entries::cellNumber(v.lblEmployee_su->Caption()).value_or(0);
    gGlbl_SqlBatch = entries::downtimeSave(rows, v.lblOp_seq_sub->Caption(), v.lblEquipment_code->Caption(), crew, stamp);
    // Nothing to write (no downtime codes): the save has succeeded without a transaction.
    if (gGlbl_SqlBatch.isEmpty())
        return true;
    return ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, kName);
}

void frm_S_bigadong2::cmdSave_Click()
{
    view().cmdSave->setEnabled(false);
    if (save())
        unload();
    else if (Loaded())
        view().cmdSave->setEnabled(true);
}

void frm_S_bigadong2::Command14_Click()
{
    unload();
}
