/*
 * Builds and runs the inspection entry dialog. JajutestView lays out the controls, and wire
 * connects the clock, the clicks and the grid events to the form. Form_Load fixes both dates to
 * today, sets up the 25 grid columns with a two-row header, shows the placeholder picture and
 * fills the clock. When lsQuery runs, it binds the grid rows for the shown work order, product,
 * shift, standard and test date, then loads the product picture and reads the inspector and the
 * completion flag from row 1. A keypad entry goes into the grid and through ss_Change, which
 * judges the row, recolours it and recomputes the overall pass or fail. Saving hands the labels
 * and every grid row to inspection::saveInspection and then reloads the form.
 */
#include "inspection/frm_S_jajutest.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "core/installation.h"
#include "inspection/inspection_rules.h"
#include "inspection/inspection_save.h"
#include "inspection/inspection_sql.h"
#include "platform/forms/design.h"
#include "production/full_screen_controls.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "touch/dialogs.h"
#include "touch/keypads.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

using namespace forms;

namespace {

const QString kName = QStringLiteral("frm_S_jajutest");
// kCaption is the window caption and is also passed as the source name to SetbindRS, gsLogEntry
// and gfExecBatch.
const QString kCaption = QStringLiteral("자주검사등록");
constexpr ColorValue kBack = 0xE0E0E0;
constexpr ColorValue kNavy = 0x800000;
constexpr ColorValue kLightYellow = 0xC0FFFF;
const QString kFace = QStringLiteral("맑은 고딕");

// Empty means pictureRoot() falls back to the installation's setting; only setPictureRoot writes
// it.
QString g_pictureRoot;

// Field-name cells of both frames: bold yellow text on navy. The label is returned, but most
// callers here ignore it.
Label *placeCaption(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, top, width, height);
    l->setCaption(text);
    l->setBackColor(kNavy);
    l->setForeColor(color::Yellow);
    l->setAlignment(Qt::AlignCenter);
    l->setBorder(true);
    setDesignFont(l, kFace, 14, true);
    return l;
}

// White unless a colour is passed; the inspector label is the only caller that passes one
// (kLightYellow).
Label *placeValue(QWidget *parent, const char *name, int left, int top, int width, int height,
                  ColorValue back = color::White)
{
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, top, width, height);
    l->setBackColor(back);
    l->setForeColor(color::Black);
    l->setAlignment(Qt::AlignCenter);
    l->setBorder(true);
    setDesignFont(l, kFace, 14, true);
    return l;
}

// Every hidden label gets the same geometry at its parent's origin. These labels only carry values
// that other screens write and that the query, save and delete code read.
Label *placeHidden(QWidget *parent, const char *name)
{
    return production::placeHidden(parent, name, 0, 0, 1200, 300);
}

TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                         int height)
{
    auto *b = place<TouchButton>(parent, QString::fromLatin1(name), left, top, width, height);
    b->setCaption(caption);
    b->setBackColor(color::ButtonPlain);
    b->setForeColor(color::Black);
    setDesignFont(b, kFace, 18, true);
    return b;
}

// The title label is added only for a non-empty title, so fraPass and fraCheck have none. It is
// named after the frame with "_title" appended.
Frame *placeFrame(QWidget *parent, const char *name, const QString &title, int left, int top, int width, int height)
{
    auto *f = place<Frame>(parent, QString::fromLatin1(name), left, top, width, height);
    f->setAutoFillBackground(true);
    f->setBackColor(kBack);
    f->setBorder(true);
    if (!title.isEmpty()) {
        auto *t = place<Label>(f, QString::fromLatin1(name) + QStringLiteral("_title"), 120, 60, 2400, 420);
        t->setCaption(title);
        t->setTransparent(true);
        t->setForeColor(kNavy);
        setDesignFont(t, kFace, 12, true);
    }
    return f;
}

// The fore colour is set per option, which is how the fail option gets red text.
OptionButton *placeOption(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                          int height, ColorValue fore)
{
    auto *o = place<OptionButton>(parent, QString::fromLatin1(name), left, top, width, height);
    o->setCaption(caption);
    o->setBackColor(kBack);
    o->setForeColor(fore);
    setDesignFont(o, kFace, 18, true);
    return o;
}

// The picture the box shows until a product's picture is loaded, and for a missing file: the
// installation's no-photo picture when it has one, else a drawn one.
QPixmap placeholderPicture()
{
    // A missing or unreadable file gives a null pixmap, which sends the code to the drawn
    // fallback.
    QPixmap p(platform::programPath(QStringLiteral("img/no_photo.gif")));
    if (!p.isNull())
        return p;
    // The fallback is a 259 by 216 white picture with a grey frame and the text centred.
    p = QPixmap(259, 216);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QColor(160, 160, 160));
    // The rectangle is shrunk by one pixel on the right and bottom so that those edges lie inside
    // the pixmap.
    g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    QFont f = g.font();
    f.setPointSize(16);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("NO IMAGE"));
    return p;
}

using enum clsSpread::HAlign;
// Entry i becomes grid column i + 1 through lsSpreadInit. Ids are what col() and TextWithColID
// look up. Only x1 to x3 are shown for entry, but the hidden x4 to x9 are still read and saved by
// btn_Savejaju_Click.
const clsSpread::Column kColumns[25] = {
    {.id = "세부출하검사번호", .width = 20, .hidden = true},
    {.id = "유형명", .width = 12},
    {.id = "검사항목코드", .width = 10, .halign = AlignCentre, .hidden = true},
    {.id = "항목명", .width = 15},
    {.id = "기준", .width = 25, .multiLine = true},
    {.id = "MIN", .width = 7, .halign = AlignCentre},
    {.id = "MAX", .width = 7, .halign = AlignCentre},
    {.id = "단위", .width = 5, .halign = AlignCentre},
    {.id = "검사구", .width = 6, .halign = AlignCentre, .hidden = true},
    {.id = "시료수", .width = 8, .halign = AlignCentre},
    {.id = "x1", .header = "1회", .width = 15, .halign = AlignCentre, .locked = false},
    {.id = "x2", .header = "2회", .width = 15, .halign = AlignCentre, .locked = false},
    {.id = "x3", .header = "3회", .width = 15, .halign = AlignCentre, .locked = false},
    {.id = "x4", .header = "1회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "x5", .header = "2회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "x6", .header = "3회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "x7", .header = "1회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "x8", .header = "2회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "x9", .header = "3회", .width = 7, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "검사확인", .width = 15, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "판정", .width = 8, .halign = AlignCentre},
    {.id = "비고", .width = 13, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "검사자사번", .width = 13, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "등록완료유무", .width = 13, .halign = AlignCentre, .hidden = true, .locked = false},
    {.id = "검사자", .width = 13, .halign = AlignCentre, .hidden = true, .locked = false},
};

} // namespace

// ---- layout ----------------------------------------------------------------------------------

JajutestView::JajutestView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar

    // The top and bottom bars are 19200 wide, the same as the form's design width, so they span
    // the whole window.
    picTopBar = place<Frame>(w, QStringLiteral("picTopBar"), 0, 0, 19200, 900);
    picTopBar->setAutoFillBackground(true);
    picTopBar->setBackColor(kNavy);
    lblTitle = place<Label>(picTopBar, QStringLiteral("lblTitle"), 240, 120, 8000, 660);
    lblTitle->setCaption(QStringLiteral("초중종검사 등록"));
    lblTitle->setTransparent(true);
    lblTitle->setForeColor(color::Yellow);
    setDesignFont(lblTitle, kFace, 21.75, true);
    // One loop places both clock labels, taking position and width from which pointer it is
    // filling. Timer1_Timer writes their text.
    for (Label **l : {&lblDate, &lblTime}) {
        const bool date = l == &lblDate;
        *l = place<Label>(picTopBar, date ? QStringLiteral("lblDate") : QStringLiteral("lblTime"), date ? 12600 : 15720,
                          120, date ? 3000 : 3240, 660);
        (*l)->setTransparent(true);
        (*l)->setForeColor(color::Yellow);
        (*l)->setAlignment(Qt::AlignCenter);
        setDesignFont(*l, kFace, 21.75, true);
    }
    // lblProduct_code is the product code that lsQuery, save and delete read. It is filled only
    // through the hand-over label below it.
    lblProduct_code = placeHidden(picTopBar, "lblProduct_code");
    lblproduct_code_handover = placeHidden(picTopBar, "lblproduct_code");
    lblemployee_no = placeHidden(picTopBar, "lblemployee_no");

    // product
    fraProduct = placeFrame(w, "fraProduct", QStringLiteral("제품검색"), 60, 960, 12300, 6360);
    // Caption width, value left edge, value width and row height. row(k) = 600 + k * 900, so
    // row(5) = 5100 and the sixth row ends at 5820, inside the 6360-high frame.
    const int capW = 2640, valL = 2760, valW = 5280, rowH = 720;
    auto row = [](int k) { return 600 + k * 900; };
    placeCaption(fraProduct, "lblCap_stdate", QStringLiteral("작업일자"), 120, row(0), capW, rowH);
    dtpSt_date = place<DatePicker>(fraProduct, QStringLiteral("dtpSt_date"), valL, row(0), valW, rowH);
    setDesignFont(dtpSt_date, kFace, 14, true);
    placeCaption(fraProduct, "lblCap_seq", QStringLiteral("작업번호"), 120, row(1), capW, rowH);
    lbl_seq = placeValue(fraProduct, "lbl_seq", valL, row(1), valW, rowH);
    placeCaption(fraProduct, "lblCap_pumbun", QStringLiteral("품    번"), 120, row(2), capW, rowH);
    lblpumbun = placeValue(fraProduct, "lblpumbun", valL, row(2), valW, rowH);
    placeCaption(fraProduct, "lblCap_product_name", QStringLiteral("품    명"), 120, row(3), capW, rowH);
    lblproduct_name = placeValue(fraProduct, "lblproduct_name", valL, row(3), valW, rowH);
    lblproduct_name->setWordWrap(true);
    placeCaption(fraProduct, "lblCap_jaju_num", QStringLiteral("초중종검사번호"), 120, row(4), capW, rowH);
    lbl_jaju_num = placeValue(fraProduct, "lbl_jaju_num", valL, row(4), valW, rowH);
    placeCaption(fraProduct, "lblCap_test_num", QStringLiteral("기준서번호"), 120, row(5), capW, rowH);
    lbltest_num = placeValue(fraProduct, "lbltest_num", valL, row(5), valW, rowH);
    // With scaled contents, a picture of any size is stretched to the 3885 by 3240 box.
    imgProduct = place<Label>(fraProduct, QStringLiteral("imgProduct"), 8220, 600, 3885, 3240);
    imgProduct->setBorder(true);
    imgProduct->setBackColor(color::White);
    imgProduct->setScaledContents(true);
    lblcar_name = placeHidden(fraProduct, "lblcar_name");
    lblstandard = placeHidden(fraProduct, "lblstandard");
    // Created hidden and without a caption; no signal of this button is connected in wire.
    cmdProduct_master = placeButton(fraProduct, "cmdProduct_master", QString(), 8220, 4000, 3885, 900);
    cmdProduct_master->setToolTip(QStringLiteral("기준서유무확인"));
    cmdProduct_master->setVisible(false);

    // judgement
    fraJudge = placeFrame(w, "fraJudge", QStringLiteral("판정"), 12480, 960, 6660, 6360);
    // The judgement frame reuses row(). fraPass sits at row(3) = 3300 and is 1200 high; fraCheck
    // starts at 3300 + 1320 = 4620 and ends at 5640.
    const int jCapW = 2040, jValL = 2280, jValW = 4200;
    placeCaption(fraJudge, "lblCap_test_date", QStringLiteral("검사일"), 120, row(0), jCapW, rowH);
    dtptest_date = place<DatePicker>(fraJudge, QStringLiteral("dtptest_date"), jValL, row(0), jValW, rowH);
    setDesignFont(dtptest_date, kFace, 14, true);
    placeCaption(fraJudge, "lblCap_employee", QStringLiteral("검사자"), 120, row(1), jCapW, rowH);
    lbl_employee = placeValue(fraJudge, "lbl_employee", jValL, row(1), jValW, rowH, kLightYellow);
    placeCaption(fraJudge, "lblCap_juya", QStringLiteral("주/야"), 120, row(2), jCapW, rowH);
    lbljuya = placeValue(fraJudge, "lbljuya", jValL, row(2), jValW, rowH);
    fraPass = placeFrame(fraJudge, "fraPass", QString(), 120, row(3), 6360, 1200);
    optPass = placeOption(fraPass, "optPass", QStringLiteral(" 합  격"), 240, 180, 2900, 840, color::Black);
    optNotpass = placeOption(fraPass, "optNotpass", QStringLiteral(" 불 합 격"), 3240, 180, 2900, 840, color::Red);
    fraCheck = placeFrame(fraJudge, "fraCheck", QString(), 120, row(3) + 1320, 6360, 1020);
    optCheck = placeOption(fraCheck, "optCheck", QStringLiteral("입력완료"), 240, 90, 4000, 840, color::Black);
    // A lone auto-exclusive button cannot be switched off again. Turning auto-exclusion off lets
    // lsQuery clear the option when row 1 is not marked complete.
    optCheck->setAutoExclusive(false);
    lblipha_su = placeHidden(fraJudge, "lblipha_su");
    lblJisi_Cnt = placeHidden(fraJudge, "lblJisi_Cnt");

    // Form_Load binds this grid to spr; all later grid access goes through that wrapper.
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 60, 7400, 19035, 6495);

    picBottom = place<Frame>(w, QStringLiteral("picBottom"), 0, 13950, 19200, 1050);
    picBottom->setAutoFillBackground(true);
    picBottom->setBackColor(kNavy);
    // The delete button is element 0 of a button array, so its Click delivers the index that
    // btn_deletejaju_Click ignores. It starts hidden.
    btn_deletejaju = new ButtonArray(w, QStringLiteral("btn_deletejaju"));
    TouchButton *del = btn_deletejaju->place(picBottom, 0, 240, 120, 4005, 810);
    del->setCaption(QStringLiteral("초중종검사삭제"));
    del->setBackColor(color::ButtonPlain);
    setDesignFont(del, kFace, 18, true);
    del->setVisible(false);
    lbldelete_type = placeHidden(picBottom, "lbldelete_type");
    btnExit = placeButton(picBottom, "btnExit", QStringLiteral("취      소"), 10680, 120, 4005, 810);
    btn_Savejaju = placeButton(picBottom, "btn_Savejaju", QStringLiteral("등     록"), 14880, 120, 4005, 810);

    // Fires every 1000 ms; each tick rewrites the date and time captions.
    Timer1 = new Timer(w, QStringLiteral("Timer1"), 1000, true);
}

frm_S_jajutest::frm_S_jajutest()
    : Form(WindowDesign{kName, kCaption, QRect(120, 120, 19200, 15000), kBack, WindowDesign::None, true, true})
{
}

// Re-read on every call, so a setPictureRoot call takes effect on the next picture load.
QString frm_S_jajutest::pictureRoot()
{
    return g_pictureRoot.isEmpty() ? Installation::read().pictureRoot : g_pictureRoot;
}

void frm_S_jajutest::setPictureRoot(const QString &folder)
{
    g_pictureRoot = folder;
}

void frm_S_jajutest::wire(JajutestView &v)
{
    connect(v.Timer1, &QTimer::timeout, this, &frm_S_jajutest::Timer1_Timer);
    Label *product = v.lblProduct_code;
    // The lambda captures the two labels rather than the view. Each Change copies the whole
    // caption, so whatever is written into "lblproduct_code" by name reaches lblProduct_code.
    connect(v.lblproduct_code_handover, &Label::Change, product,
            [product, from = v.lblproduct_code_handover] { product->setCaption(from->Caption()); });
    connect(v.imgProduct, &Label::Click, this, &frm_S_jajutest::imgProduct_Click);
    connect(v.lbl_employee, &Label::Click, this, &frm_S_jajutest::lbl_employee_Click);
    connect(v.btnExit, &QAbstractButton::clicked, this, &frm_S_jajutest::btnExit_Click);
    connect(v.btn_Savejaju, &QAbstractButton::clicked, this, &frm_S_jajutest::btn_Savejaju_Click);
    connect(v.btn_deletejaju, &ButtonArray::Click, this, &frm_S_jajutest::btn_deletejaju_Click);
    connect(v.optPass, &OptionButton::Click, this, &frm_S_jajutest::optPass_Click);
    connect(v.optNotpass, &OptionButton::Click, this, &frm_S_jajutest::optNotpass_Click);
    connect(v.ss, &spread::fpSpread::Click, this, &frm_S_jajutest::ss_Click);
    connect(v.ss, &spread::fpSpread::Change, this, &frm_S_jajutest::ss_Change);
}

void frm_S_jajutest::Form_Load()
{
    JajutestView &v = view();
    const QDate today = platform::Clock::today();
    // Both pickers are set to today and disabled. The test date used by lsQuery, saving and
    // lsNewJajuNum therefore starts as today's date and cannot be changed by the user.
    for (DatePicker *d : {v.dtpSt_date, v.dtptest_date}) {
        d->setValue(today);
        d->setEnabled(false);
    }
    // Must come before lsSpreadInit, because SetInit, SetColumn and SPCellSpan act on the grid
    // bound here.
    spr.Spr(v.ss);
    // The picture share is mounted by the installation: nothing is connected here.
    lsSpreadInit();
    // The placeholder stays until lsProductImage replaces it or clears the box.
    v.imgProduct->setPixmap(placeholderPicture());
    // Called once directly so the clock shows before the first tick.
    Timer1_Timer();
}

void frm_S_jajutest::lsSpreadInit()
{
    spr.SetInit(0, 25, 40, 0, 15, false, true, false, QStringLiteral("2"), true);
    // The column headers stand in the lower header row, under the spans laid below.
    for (int i = 0; i < 25; ++i) {
        clsSpread::Column c = kColumns[i];
        c.headerRow = QStringLiteral("-999");
        // kColumns is const, so each entry is copied before its header row is overwritten.
        spr.SetColumn(i + 1, c);
    }
    // The span's header text, the id of its first column, and how many columns and header rows it
    // covers.
    struct Span
    {
        const char *text;
        const char *id;   // nullptr: the row-header column
        int cols;
        int rows;
    };
    // Spans are laid from their first column. "검사항목" starts at 유형명 and covers 유형명, 검사항목코드 and 항목명.
    // "SPEC" starts at 기준 and covers 기준, MIN, MAX and 단위. Each of the rest covers one column
    // across both header rows.
    static const Span spans[] = {
        {"", nullptr, 1, 2},      {"검사항목", "유형명", 3, 1}, {"SPEC", "기준", 4, 1},
        {"초물", "x1", 1, 2},     {"중물", "x2", 1, 2},         {"종물", "x3", 1, 2},
        {"검사확인", "검사확인", 1, 2}, {"검사구", "검사구", 1, 2}, {"시료수", "시료수", 1, 2},
        {"판정", "판정", 1, 2},   {"비고", "비고", 1, 2},
    };
    for (const Span &s : spans) {
        // Each start column comes from the id, so the spans follow kColumns' order; a null id
        // gives column 0.
        const int c = s.id ? col(QString::fromUtf8(s.id)) : 0;
        spr.SPCellSpan(QString::number(c), s.cols, QString::fromUtf8(s.text), QStringLiteral("-1000"),
                       QString::number(s.rows));
    }
}

int frm_S_jajutest::col(const QString &id)
{
    // Ids must match those in kColumns exactly; the lookup goes through the grid.
    return view().ss->GetColFromID(id);
}

void frm_S_jajutest::message(const QString &text)
{
    // Every notice this form shows goes through this one touch message screen.
    touch::showMessage001(text);
}

// ---- query and picture -----------------------------------------------------------------------

void frm_S_jajutest::lsQuery()
{
    JajutestView &v = view();
    // The shift number comes from the 주/야 caption and is one of the five keys of the grid query.
    const int shift = inspection::shiftValue(v.lbljuya->Caption());
    gGlbl_Sql = inspection::sql::gridQuery(v.lbl_seq->Caption(), v.lblProduct_code->Caption(), shift,
                                           v.lbltest_num->Caption(), v.dtptest_date->Text());
    // SetbindRS replaces the grid rows with the result set and returns the row count, which is
    // kept in gGlbl_RowCount.
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kCaption);
    // This runs after binding because lsProductImage does nothing while the grid has no rows or no
    // active row.
    lsProductImage(v.lbltest_num->Caption());
    const bool rows = v.ss->MaxRows() >= 1;
    // Inspector name, inspector number and completion come from row 1 only. An empty grid clears
    // both labels and turns the completion option off, and only the exact text "1" turns it on.
    v.lbl_employee->setCaption(rows ? spr.TextWithColID(QStringLiteral("검사자"), 1) : QString());
    v.lblemployee_no->setCaption(rows ? spr.TextWithColID(QStringLiteral("검사자사번"), 1) : QString());
    v.optCheck->setValue(rows && spr.TextWithColID(QStringLiteral("등록완료유무"), 1) == QLatin1String("1"));
}

void frm_S_jajutest::lsProductImage(const QString &testNum)
{
    JajutestView &v = view();
    // Without rows or an active row, the picture box is left as it was.
    if (v.ss->MaxRows() < 1 || v.ss->ActiveRow() < 1)
        return;
    gGlbl_Sql = inspection::sql::picturePathQuery(testNum);
    const QString stored = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
    // No stored path clears the box entirely instead of showing the placeholder.
    if (stored.isEmpty()) {
        v.imgProduct->clear();
        return;
    }
    const QString root = pictureRoot();
    const QString file = inspection::picturePath(stored, root);
    // The same critical message covers two cases: a picture folder that is not a directory, and a
    // file that exists but cannot be decoded.
    auto connectionFailed = [] {
        forms::MsgBox(QStringLiteral("파일서버 연결중에 오류가 발생하였습니다.") + QStringLiteral("\r\n")
                          + QStringLiteral("검사화면을 다시 켜주시기 바랍니다."),
                      forms::vbCritical, QStringLiteral("연결오류"));
    };
    // The refused-path check comes before the folder check, so a refused path is logged even when
    // the share is absent.
    if (file.isEmpty()) {
        // A path that would leave the picture folder is never opened.
        ModFN::gsLogEntry(ModFN::ErrInfo(), QStringLiteral("picture path refused: ") + stored, kCaption);
        v.imgProduct->setPixmap(placeholderPicture());
        return;
    }
    if (!QFileInfo(root).isDir()) {
        connectionFailed();   // the share is not mounted
        return;
    }
    // A file that is simply missing shows the placeholder and is not treated as an error.
    if (!QFileInfo::exists(file)) {
        v.imgProduct->setPixmap(placeholderPicture());
        return;
    }
    // QPixmap is null for unreadable or unsupported data, which is reported here as a connection
    // error.
    const QPixmap picture(file);
    if (picture.isNull()) {
        connectionFailed();
        return;
    }
    v.imgProduct->setPixmap(picture);
}

void frm_S_jajutest::Timer1_Timer()
{
    const QDateTime now = platform::Clock::now();
    // Date and time are taken from one clock reading, so the two captions always agree.
    view().lblDate->setCaption(now.toString(QStringLiteral("yyyy-MM-dd")));
    view().lblTime->setCaption(now.toString(QStringLiteral("HH:mm:ss")));
}

void frm_S_jajutest::imgProduct_Click()
{
    // Shows whatever the box holds: the product picture, the placeholder, or the empty pixmap left
    // by clear().
    ModFN::gsShowImage(view().imgProduct->pixmap());
}

void frm_S_jajutest::lbl_employee_Click()
{
    // The picker is modal; it fills lbl_employee and lblemployee_no before it returns.
    forms::screen<frm_S_jaju_employee>().showModal();
}

void frm_S_jajutest::btnExit_Click()
{
    unload();
}

// ---- entry and judgement ---------------------------------------------------------------------

void frm_S_jajutest::ss_Click(int Col, int Row)
{
    // Only data rows in columns x1 through 검사확인 open the keypad. In kColumns order this span
    // covers x1 to x9 and 검사확인.
    if (Row < 1 || Col < col(QStringLiteral("x1")) || Col > col(QStringLiteral("검사확인")))
        return;
    auto &pad = forms::screen<touch::frmKey2_jaju>();
    pad.showModal();
    // An empty keypad result counts as a cancel. Loaded() is checked because this form may have
    // been unloaded while the modal keypad was open.
    if (pad.KEYPAD_no.isEmpty() || !Loaded())
        return;
    spr.setTextWithColID(spr.GetColID(Col), Row, pad.KEYPAD_no);
    // Writing the text by code is followed by an explicit call, so keypad entries go through the
    // same judging as grid changes.
    ss_Change(Col, Row);
}

void frm_S_jajutest::ss_Change(int Col, int Row)
{
    // The range ends at x9, so a change in 검사확인 is written but never judged.
    if (Row < 1 || Col < col(QStringLiteral("x1")) || Col > col(QStringLiteral("x9")))
        return;
    const int verdictCol = col(QStringLiteral("판정"));
    // Only x1 to x3 of the row are judged, against that row's MIN and MAX texts.
    const std::array<QString, 3> ids{QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3")};
    std::array<QString, 3> values;
    for (int i = 0; i < 3; ++i)
        values[i] = spr.TextWithColID(ids[i], Row);
    const inspection::RowJudgement j = inspection::judgeRow(values, spr.TextWithColID(QStringLiteral("MIN"), Row),
                                                            spr.TextWithColID(QStringLiteral("MAX"), Row));
    spr.setTextWithColID(QStringLiteral("판정"), Row, j.verdict);
    // The verdict is drawn red only for inspection::Fail. Each of the three values is recoloured
    // from its own red flag.
    spr.SetForeColor(verdictCol, Row, j.verdict == inspection::Fail ? color::Red : color::Black);
    for (int i = 0; i < 3; ++i)
        spr.SetForeColor(col(ids[i]), Row, j.red[i] ? color::Red : color::Black);

    // The completion option is turned on when allEntered accepts x1 to x3 of every row. It is
    // never turned off here.
    QList<std::array<QString, 3>> rows;
    for (int r = 1; r <= view().ss->MaxRows(); ++r)
        rows.append({spr.TextWithColID(ids[0], r), spr.TextWithColID(ids[1], r), spr.TextWithColID(ids[2], r)});
    if (inspection::allEntered(rows))
        view().optCheck->setValue(true);
    spr.KeyUpdateChk(0, Row);
    // Runs after the row's verdict is written, so the overall judgement counts the new verdict.
    lsTotalJudge();
}

void frm_S_jajutest::lsTotalJudge()
{
    QList<QString> verdicts;
    for (int r = 1; r <= view().ss->MaxRows(); ++r)
        verdicts.append(spr.TextWithColID(QStringLiteral("판정"), r));
    // A single failed verdict in any row selects the fail option; otherwise the pass option is
    // selected.
    if (inspection::anyFailed(verdicts))
        view().optNotpass->setValue(true);
    else
        view().optPass->setValue(true);
}

// ---- save, delete, reload --------------------------------------------------------------------

QString frm_S_jajutest::lsNewJajuNum()
{
    // The number is derived from the test date picker's text, which Form_Load sets to today.
    return inspection::newInspectionNumber(view().dtptest_date->Text());
}

void frm_S_jajutest::btn_Savejaju_Click()
{
    JajutestView &v = view();
    // With no grid rows, nothing is saved and no message is shown.
    if (v.ss->MaxRows() < 1)
        return;
    inspection::ShownInspection shown;
    shown.seq = v.lbl_seq->Caption();
    shown.productCode = v.lblProduct_code->Caption();
    shown.testNum = v.lbltest_num->Caption();
    shown.juya = v.lbljuya->Caption();
    // lbl_jaju_num carries the number of an already saved inspection. The hidden labels here hold
    // whatever the calling screen wrote into them.
    shown.savedNumber = v.lbl_jaju_num->Caption();
    shown.quantity = v.lblipha_su->Caption();
    shown.inspector = v.lblemployee_no->Caption();
    shown.testDate = v.dtptest_date->Text();
    shown.pass = v.optPass->Value();
    shown.complete = v.optCheck->Value();

    QList<inspection::sql::Item> items;
    for (int r = 1; r <= v.ss->MaxRows(); ++r) {
        inspection::sql::Item item;
        item.sub = spr.GetCellText(QStringLiteral("세부출하검사번호"), r);
        // All nine x columns are sent, including the six hidden ones.
        for (int i = 0; i < 9; ++i)
            item.x[i] = spr.GetCellText(QStringLiteral("x%1").arg(i + 1), r);
        item.check = spr.GetCellText(QStringLiteral("검사확인"), r);
        item.verdict = spr.GetCellText(QStringLiteral("판정"), r);
        item.remark = spr.GetCellText(QStringLiteral("비고"), r);
        items.append(item);
    }
    const inspection::SaveOutcome outcome = inspection::saveInspection(shown, items);
    if (!outcome.saved) {
        // A refusal without a message returns silently.
        if (!outcome.message.isEmpty())
            message(outcome.message);
        return;
    }
    message(QStringLiteral("저장이 완료되었습니다."));
    // After a save, the form is reloaded instead of being left with the edited grid.
    lsReload();
}

void frm_S_jajutest::btn_deletejaju_Click(int)
{
    JajutestView &v = view();
    // The batch is reset before any check, so a cancelled delete leaves a one-element list holding
    // an empty string.
    gGlbl_SqlBatch = QStringList{QString()};
    const int shift = inspection::shiftValue(v.lbljuya->Caption());
    // Without a standard number, nothing is deleted and no message is shown.
    if (v.lbltest_num->Caption().isEmpty())
        return;
    // Cleared first so that only a fresh "OK" written by the confirmation screen counts as
    // consent.
    v.lbldelete_type->setCaption(QString());
    forms::screen<touch::frm_MSG_004>().showModal();
    // Loaded() guards against this form having been unloaded while the confirmation was open.
    if (!Loaded() || view().lbldelete_type->Caption() != QLatin1String("OK")) {
        message(QStringLiteral("삭제가 취소되었습니다."));
        return;
    }
    gGlbl_SqlBatch = inspection::sql::deleteStatements(v.lbltest_num->Caption(), v.lblProduct_code->Caption(), shift,
                                                       v.lbl_seq->Caption());
    // If the batch fails, the form stays open and this method adds no message of its own.
    if (!ModDB::gfExecBatch(gGlbl_SqlBatch, gGlbl_Conn, kCaption))
        return;
    message(QStringLiteral("초중종검사가 삭제되었습니다."));
    unload();
}

void frm_S_jajutest::lsReload()
{
    // Unloading and loading again reruns Form_Load, which resets the dates, the grid layout, the
    // picture and the clock.
    unload();
    load();
}
