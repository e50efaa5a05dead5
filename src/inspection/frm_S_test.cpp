/*
 * Builds and runs the moulding-condition entry dialog. TestView lays out a header band, a four-row
 * settings table, a day and night time table and a production table. Their value cells are
 * elements of thirteen LabelArrays registered by name in `arrays`, and valueLabel(i) maps entry i
 * of inspection::mouldColumns() to one of those elements. Form_Load copies seven captions from the
 * running-work screen, then lsQuery fills every value cell from the saved row for the op sequence,
 * or clears them all. Clicking a cell opens the keypad and writes its result into the cell; saving
 * builds a MouldSheet for inspection::saveMouldSheet and closes the form on success.
 */
#include "inspection/frm_S_test.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "production/full_screen_controls.h"
#include "touch/dialogs.h"
#include "touch/keypads.h"

#include <QLabel>

using namespace forms;

namespace {

const QString kName = QStringLiteral("frm_S_test");
constexpr ColorValue kBack = 0xE0E0E0;
constexpr ColorValue kNavy = 0x800000;
constexpr ColorValue kLightBlue = 0xFFC0C0;
constexpr ColorValue kGreen = 0x00C000;
const QString kFace = QStringLiteral("맑은 고딕");

// Caption cells use yellow, word-wrapped text at 18 pt unless a size is passed. The back colour is
// chosen per table section.
Label *placeCell(QWidget *parent, const QString &name, const QString &text, int left, int top, int width, int height,
                 ColorValue back, double points = 18)
{
    auto *l = place<Label>(parent, name, left, top, width, height);
    l->setCaption(text);
    l->setBackColor(back);
    l->setForeColor(color::Yellow);
    l->setAlignment(Qt::AlignCenter);
    l->setBorder(true);
    l->setWordWrap(true);
    setDesignFont(l, kFace, points, true);
    return l;
}

// Places element `index` of the array. That index is what valueLabel and lblValue_Click later look
// up.
Label *placeValue(LabelArray &array, QWidget *parent, int index, int left, int top, int width, int height,
                  double points = 20.25)
{
    Label *l = array.place(parent, index, left, top, width, height);
    l->setBackColor(color::White);
    l->setForeColor(color::Black);
    l->setAlignment(Qt::AlignCenter);
    l->setBorder(true);
    setDesignFont(l, kFace, points, true);
    return l;
}

Label *placeHidden(QWidget *parent, const char *name)
{
    return production::placeHidden(parent, name, 0, 0, 1200, 300);
}

// A label of the running-work screen by its name in any letter case; null when that screen
// has never been made or has no such label. Reading it loads that screen.
QLabel *dayReportLabel(const QString &name)
{
    for (Screen *s : allScreens()) {
        if (s->name() != QLatin1String("frm_S_dayReport"))
            continue;
        // The match ignores letter case, so "lblseq" would also find a label named "lblSeq".
        for (QLabel *l : s->window()->findChildren<QLabel *>())
            if (l->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return l;
    }
    return nullptr;
}

} // namespace

TestView::TestView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);

    // header band
    auto *band = place<Frame>(w, QStringLiteral("picHeader"), 0, 0, 18465, 2293);
    band->setAutoFillBackground(true);
    band->setBackColor(kNavy);
    placeCell(band, QStringLiteral("lblCap_pumbun"), QStringLiteral("품번"), 240, 240, 1800, 840, kNavy);
    lblpumbun = place<Label>(band, QStringLiteral("lblpumbun"), 2160, 240, 9000, 840);
    placeCell(band, QStringLiteral("lblCap_product_name"), QStringLiteral("품명"), 240, 1200, 1800, 840, kNavy);
    lblproduct_name = place<Label>(band, QStringLiteral("lblproduct_name"), 2160, 1200, 9000, 840);
    for (Label *l : {lblpumbun, lblproduct_name}) {
        l->setBackColor(color::White);
        l->setForeColor(color::Black);
        l->setBorder(true);
        setDesignFont(l, kFace, 20.25, true);
    }
    lblDate = place<Label>(band, QStringLiteral("lblDate"), 14160, 240, 4065, 720);
    lblDate->setTransparent(true);
    lblDate->setForeColor(color::White);
    lblDate->setAlignment(Qt::AlignCenter);
    setDesignFont(lblDate, kFace, 14.25, true);
    // These hidden labels are filled only by Form_Load's copies and read by lsQuery and sheet().
    lblOp_seq_sub = placeHidden(band, "lblOp_seq_sub");
    lblProduct_code = placeHidden(band, "lblProduct_code");
    lblcar_name = placeHidden(band, "lblcar_name");
    lblstandard = placeHidden(band, "lblstandard");

    // Each array is created on the dialog and recorded under its own name. wire, lblValue_Click
    // and valueLabel find arrays only through these names, so they must match
    // MouldColumn::labelArray.
    auto array = [this, w](LabelArray *&a, const char *name) {
        a = new LabelArray(w, QString::fromLatin1(name));
        arrays[a->name()] = a;
    };
    array(lbl_cylinder, "lbl_cylinder");
    array(lbl_sacul, "lbl_sacul");
    array(lbl_speed, "lbl_speed");
    array(lbl_mm, "lbl_mm");
    array(lbltime_s, "lbltime_s");
    array(lbltime_n, "lbltime_n");
    array(lbltime_h, "lbltime_h");
    array(lbl_cv_ju, "lbl_cv_ju");
    array(lbl_cv_ya, "lbl_cv_ya");
    array(lbl_shot_ju, "lbl_shot_ju");
    array(lbl_shot_ya, "lbl_shot_ya");
    array(lbl_gadong_ju, "lbl_gadong_ju");
    array(lbl_gadong_ya, "lbl_gadong_ya");

    // settings table
    placeCell(w, QStringLiteral("lblCap_title"), QStringLiteral("성\n\n형\n\n조\n\n건"), 240, 2520, 720, 9080, kGreen);
    // Row r starts at 2520 + r * 2300 and column c at 3720 + c * 1260, with the value cell under
    // the 660-high head. Row 3 starts at 9420 and ends at 11600, the same bottom as the 9080-high
    // side title. Every row gets elements 0 to 4, including the "-" column.
    const struct
    {
        const char *caption;
        LabelArray *labels;
        std::array<const char *, 5> columns;
    } rows[] = {
        {" 실린더 온도 (℃)", lbl_cylinder, {"HN", "H1", "H2", "H3", "쿠션량"}},
        {" 사 출  압 력 (kgf/cm², %)", lbl_sacul, {"1차", "2차", "3차", "보압1차", "보압2차"}},
        {" 속       도 (mm/s, %)", lbl_speed, {"1차", "2차", "3차", "4차", "-"}},
        {" 계 량  거 리 (mm)", lbl_mm, {"1차", "2차", "3차", "4차", "석백"}},
    };
    for (int r = 0; r < 4; ++r) {
        const int top = 2520 + r * 2300;
        placeCell(w, QStringLiteral("lblCap_row%1").arg(r), QString::fromUtf8(rows[r].caption), 960, top, 2760, 2180, kNavy);
        for (int c = 0; c < 5; ++c) {
            const int left = 3720 + c * 1260;
            placeCell(w, QStringLiteral("lblCap_row%1_%2").arg(r).arg(c), QString::fromUtf8(rows[r].columns[c]), left,
                      top, 1260, 660, kLightBlue, 14);
            placeValue(*rows[r].labels, w, c, left, top + 660, 1260, 1520);
        }
    }

    // time table
    const int tl = 10320;
    const char *timeHeads[] = {"시 간", "사 출", "냉 각", "행 정"};
    for (int c = 0; c < 4; ++c)
        placeCell(w, QStringLiteral("lblCap_time%1").arg(c), QString::fromUtf8(timeHeads[c]), tl + c * 2000, 2520, 2000,
                  660, kNavy);
    LabelArray *times[] = {lbltime_s, lbltime_n, lbltime_h};
    // Shift rows sit at 3180 and 4140. Element 0 of each lbltime array is the 주 row and element 1
    // the 야 row.
    for (int s = 0; s < 2; ++s) {
        const int top = 3180 + s * 960;
        placeCell(w, QStringLiteral("lblCap_time_shift%1").arg(s), s == 0 ? QStringLiteral("주") : QStringLiteral("야"),
                  tl, top, 2000, 960, kGreen);
        for (int c = 0; c < 3; ++c)
            placeValue(*times[c], w, s, tl + 2000 + c * 2000, top, 2000, 960, 18);
    }

    // production table
    const int ph = 5400;
    placeCell(w, QStringLiteral("lblCap_prod_corner"), QString(), tl, ph, 2000, 780, kNavy);
    Label *cvHead = placeCell(w, QStringLiteral("lblCap_prod_cv"), QStringLiteral("생산 C/V 수"), tl + 2000, ph, 1000, 780,
                              kNavy, 12);
    // The hidden C/V header has the same left edge as the shot header placed right after it.
    cvHead->setVisible(false);
    placeCell(w, QStringLiteral("lblCap_prod_shot"), QStringLiteral("생산 SHOT수"), tl + 2000, ph, 3000, 780, kNavy);
    placeCell(w, QStringLiteral("lblCap_prod_gadong"), QStringLiteral(" 가 동 시 간"), tl + 5000, ph, 3000, 780, kNavy);
    const struct
    {
        const char *caption;
        LabelArray *cv, *shot, *gadong;
    } groups[] = {{"주", lbl_cv_ju, lbl_shot_ju, lbl_gadong_ju}, {"야", lbl_cv_ya, lbl_shot_ya, lbl_gadong_ya}};
    for (int g = 0; g < 2; ++g) {
        // The shift groups start at 5400 + 780 = 6180 and at 6180 + 2700 = 8880. Each group holds
        // three 900-high rows, elements 0 to 2 of its arrays.
        const int top = ph + 780 + g * 2700;
        placeCell(w, QStringLiteral("lblCap_prod_shift%1").arg(g), QString::fromUtf8(groups[g].caption), tl, top, 2000,
                  2700, kGreen);
        for (int e = 0; e < 3; ++e) {
            const int rt = top + e * 900;
            placeValue(*groups[g].shot, w, e, tl + 2000, rt, 3000, 900);
            placeValue(*groups[g].gadong, w, e, tl + 5000, rt, 3000, 900);
            Label *cv = placeValue(*groups[g].cv, w, e, tl + 2000, rt, 1000, 900, 14);
            // The C/V counts are kept but not shown, but for the night group's third, which
            // lies over the left part of its shot cell and takes the touches there.
            cv->setVisible(g == 1 && e == 2);
            // Raised above the shot cell placed earlier at the same spot, so the one visible C/V
            // cell is drawn on top.
            cv->raise();
        }
    }

    btnCancel = place<TouchButton>(w, QStringLiteral("btnCancel"), 10320, 13440, 4005, 1155);
    btnCancel->setCaption(QStringLiteral("취      소"));
    btnSave = place<TouchButton>(w, QStringLiteral("btnSave"), 14400, 13440, 4005, 1155);
    btnSave->setCaption(QStringLiteral("등     록"));
    for (TouchButton *b : {btnCancel, btnSave}) {
        b->setBackColor(color::ButtonPlain);
        b->setForeColor(color::Black);
        setDesignFont(b, kFace, 20, true);
    }
}

// Finds column i's array by name and returns the listed element; i must lie below
// inspection::MouldValueCount.
Label *TestView::valueLabel(int i) const
{
    const inspection::MouldColumn &c = inspection::mouldColumns()[i];
    return (*arrays.at(QString::fromLatin1(c.labelArray)))(c.element);
}

frm_S_test::frm_S_test()
    : Form(WindowDesign{kName, QStringLiteral("성형검사 등록"), QRect(0, 0, 18465, 15000), kBack, WindowDesign::None, true,
                        true})
{
}

void frm_S_test::wire(TestView &v)
{
    for (const auto &[name, array] : v.arrays) {
        const QString n = name;
        // The array name is copied into the lambda, so one handler serves all thirteen arrays and
        // still knows which one was clicked.
        connect(array, &LabelArray::Click, this, [this, n](int index) { lblValue_Click(n, index); });
    }
    connect(v.btnSave, &QAbstractButton::clicked, this, &frm_S_test::btnSave_Click);
    connect(v.btnCancel, &QAbstractButton::clicked, this, &frm_S_test::btnCancel_Click);
}

void frm_S_test::Form_Load()
{
    // The form is always placed at the screen's top-left corner.
    setLeft(0);
    setTop(0);
    TestView &v = view();
    // lblseq is copied into lblOp_seq_sub, which is the key for reading and saving the sheet. A
    // missing screen or label leaves the target caption empty.
    const std::pair<const char *, Label *> copies[] = {
        {"lblseq", v.lblOp_seq_sub},        {"lblProduct_code", v.lblProduct_code}, {"lblproduct_name", v.lblproduct_name},
        {"lblDate", v.lblDate},             {"lblpumbun", v.lblpumbun},             {"lblcar_name", v.lblcar_name},
        {"lblstandard", v.lblstandard},
    };
    for (const auto &[from, to] : copies) {
        QLabel *source = dayReportLabel(QString::fromLatin1(from));
        to->setCaption(source ? source->text() : QString());
    }
    lsQuery();
}

void frm_S_test::lsQuery()
{
    TestView &v = view();
    gGlbl_Sql = inspection::sql::mouldRead(v.lblOp_seq_sub->Caption());
    // The matching row is read through the shared gGlbl_Rs, which is closed again after all labels
    // are filled.
    const bool found = ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, inspection::MouldLocation);
    for (int i = 0; i < inspection::MouldValueCount; ++i) {
        QString text;
        if (found) {
            const db::Value value = gGlbl_Rs.Fields(QString::fromLatin1(inspection::mouldColumns()[i].column)).value();
            // A NULL field shows as an empty cell, and when no row is found every cell is cleared.
            text = value.isNull() ? QString() : value.toString();
        }
        v.valueLabel(i)->setCaption(text);
    }
    ModDB::closeSharedRs();
}

inspection::MouldSheet frm_S_test::sheet()
{
    TestView &v = view();
    inspection::MouldSheet s;
    s.key = v.lblOp_seq_sub->Caption();
    s.productCode = v.lblProduct_code->Caption();
    // The test date is the date caption copied from the running-work screen.
    s.testDate = v.lblDate->Caption();
    for (int i = 0; i < inspection::MouldValueCount; ++i)
        s.values[i] = v.valueLabel(i)->Caption();
    return s;
}

void frm_S_test::btnSave_Click()
{
    const inspection::MouldSaveOutcome outcome = inspection::saveMouldSheet(sheet());
    // A refusal shows its message only when there is one; the form stays open with its values.
    if (!outcome.saved) {
        if (!outcome.message.isEmpty())
            touch::showMessage001(outcome.message);
        return;
    }
    touch::showMessage001(QStringLiteral("저장이 완료되었습니다."));
    unload();
}

void frm_S_test::btnCancel_Click()
{
    unload();
}

void frm_S_test::lblValue_Click(const QString &arrayName, int Index)
{
    auto &pad = forms::screen<touch::frmKey2_jaju>();
    pad.showModal();
    // The form may have been unloaded while the modal keypad was open.
    if (!Loaded())
        return;
    const auto it = view().arrays.find(arrayName);
    if (it == view().arrays.end())
        return;
    // The keypad result is written as it comes back, an empty result included, and an unknown
    // array name or element leaves every cell unchanged.
    if (Label *l = (*it->second)(Index))
        l->setCaption(pad.KEYPAD_no);
}
