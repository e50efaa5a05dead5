/*
 * Registers a new work order for a product. The grid lists products for the hidden process and
 * equipment codes, today's date and the part-number filter. lsQuery runs at load and on the query
 * button, so the hidden code boxes are read by that first query. Saving takes the selected row and
 * draws the next daily order number. It then inserts one order inside a ModDB::NumberedSave scope
 * and closes the screen on success, while cmdSave stays disabled during the save.
 */
#include "production/frm_S_Jakup.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "platform/system/clock.h"
#include "production/worklist_rules.h"
#include "touch/dialogs.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_Jakup");
constexpr ColorValue kCaptionBox = 0xFFC0C0;   // light blue

// Builds a caption label in the common style: 1935 x 930, centred, bordered, bold 14.25.
Label *placeCaption(QDialog *w, const char *name, const QString &caption, int left, int top)
{
    auto *l = place<Label>(w, QString::fromLatin1(name), left, top, 1935, 930);
    l->setCaption(caption);
    l->setAlignment(Qt::AlignCenter);
    l->setBackColor(kCaptionBox);
    l->setForeColor(color::Black);
    l->setBorder(true);
    setDesignFont(l, QStringLiteral("맑은 고딕"), 14.25, true);
    return l;
}

// A locked box cannot be typed in. Only txtPumbun is placed unlocked, as the part-number filter.
TextBox *placeBox(QDialog *w, const char *name, int left, int top, bool locked)
{
    auto *t = place<TextBox>(w, QString::fromLatin1(name), left, top, 3855, 930);
    t->setLocked(locked);
    setDesignFont(t, QStringLiteral("맑은 고딕"), 14.25, true);
    return t;
}

} // namespace

JakupView::JakupView(QDialog *w)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    Label1 = placeCaption(w, "Label1", QStringLiteral("공 정 명"), 240, 120);
    Label2 = placeCaption(w, "Label2", QStringLiteral("설 비 명"), 240, 1080);
    Label3 = placeCaption(w, "Label3", QStringLiteral("품 번"), 6480, 120);
    txtprocess_name = placeBox(w, "txtprocess_name", 2280, 120, true);
    txtequipment_name = placeBox(w, "txtequipment_name", 2280, 1080, true);
    txtPumbun = placeBox(w, "txtPumbun", 8520, 120, false);

    // The query key is index 0 of the array; cmd_query_Click ignores the index.
    cmd_query = new ButtonArray(w, QStringLiteral("cmd_query"));
    TouchButton *query = cmd_query->place(w, 0, 12720, 960, 1575, 1095);
    query->setCaption(QStringLiteral("조회"));
    query->setBackColor(color::ButtonPlain);
    query->setForeColor(color::Black);
    setDesignFont(query, QStringLiteral("맑은 고딕"), 16, true);

    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 240, 2160, 17805, 11040);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), 2280, 13320, 2220, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), 6240, 13320, 2220, 1500, touch::face::close);

    // The two code boxes share one position and are hidden, so they only carry values for the
    // query and the save.
    txtprocess_code = placeBox(w, "txtprocess_code", 12720, 120, true);
    txtprocess_code->setVisible(false);
    txtequipment_code = placeBox(w, "txtequipment_code", 12720, 120, true);
    txtequipment_code->setVisible(false);
}

frm_S_Jakup::frm_S_Jakup()
    : Form(WindowDesign{kName, QString(), QRect(0, 0, 18195, 15000), color::SysInfoBackground, WindowDesign::None})
{
}

void frm_S_Jakup::wire(JakupView &v)
{
    QObject::connect(v.cmd_query, &ButtonArray::Click, this, &frm_S_Jakup::cmd_query_Click);
    QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, &frm_S_Jakup::cmdSave_Click);
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, &frm_S_Jakup::Command14_Click);
}

void frm_S_Jakup::Form_Load()
{
    // Moves the screen to the top-left corner at every load.
    setLeft(0);
    setTop(0);
    spr.Spr(view().ss);
    lsSpreadInit();
    lsQuery();
}

void frm_S_Jakup::lsSpreadInit()
{
    using enum clsSpread::HAlign;
    constexpr int N = spread::CellTypeNumber;
    // save reads product_code, 품번 and 지시수량 by these ids. Renaming one here changes what save
    // finds.
    static const clsSpread::Column columns[] = {
        {.id = "차종코드", .hidden = true},
        {.id = "차종명", .width = 20},
        {.id = "product_code", .hidden = true},
        {.id = "품번", .width = 40},
        {.id = "품명", .width = 60},
        {.id = "지시수량", .width = 20, .cellType = N, .halign = AlignRight, .maxLength = 0, .showSep = true},
    };
    constexpr int kCols = int(std::size(columns));
    // The same call shape as layEntryGrid, but with row height 55 and font 18.
    spr.SetInit(0, kCols, 55, 0, 18, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
}

void frm_S_Jakup::lsQuery()
{
    JakupView &v = view();
    // Filters by the hidden process and equipment codes, the clock's date and the typed part
    // number.
    gGlbl_Sql = sql::registrationProducts(v.txtprocess_code->Text(), v.txtequipment_code->Text(),
                                          platform::Clock::today(), v.txtPumbun->Text());
    gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, kName);
}

void frm_S_Jakup::cmd_query_Click(int)
{
    lsQuery();
}

void frm_S_Jakup::Command14_Click()
{
    unload();
}

bool frm_S_Jakup::lsInsert(sql::NewOrder order)
{
    // Takes the order date with its dashes removed, the form that the daily number is drawn and
    // checked against.
    const QString day = QString(order.jisiDate).remove(QLatin1Char('-'));
    gGlbl_Sql = sql::nextOrderNumber(day);
    order.prodNo = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, QString()).toString();
    // A failed lookup counts as Malformed, so a database error ends with the generic failure
    // message.
    const DailyNumber number = ModDB::gfLastFailed() ? DailyNumber::Malformed : checkDailyNumber(day, order.prodNo);
    if (number != DailyNumber::Usable)
        ModDB::abandonNumberedSave();   // nothing is written: no other terminal waits on the message
    // A full day gets its own message naming MaxOrdersPerDay; Malformed and other outcomes get the
    // generic failure.
    if (number == DailyNumber::DayFull) {
        touch::showMessage001(QStringLiteral("오늘 등록할 수 있는 작업지시 %1건이 모두 등록되었습니다.")
                                  .arg(MaxOrdersPerDay));
        return false;
    }
    if (number != DailyNumber::Usable) {
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }
    // Fills the batch's last slot and appends an empty one, which save removes before running.
    gGlbl_SqlBatch.last() = sql::insertOrder(order);
    gGlbl_SqlBatch.append(QString());
    return true;
}

bool frm_S_Jakup::save()
{
    JakupView &v = view();
    // Starts with one empty slot for lsInsert to fill.
    gGlbl_SqlBatch = QStringList{QString()};
    const int row = v.ss->ActiveRow();
    // With no rows, or an active row outside 1..MaxRows, the user is asked to pick a product
    // before any number is drawn.
    if (v.ss->MaxRows() < 1 || row < 1 || row > v.ss->MaxRows()) {
        touch::showMessage001(QStringLiteral("제품을 선택해주십시오."));
        return false;
    }
    const QDateTime now = platform::Clock::now();
    sql::NewOrder order;
    order.processCode = v.txtprocess_code->Text();
    order.equipmentCode = v.txtequipment_code->Text();
    order.jisiDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    order.productCode = spr.TextWithColID(QStringLiteral("product_code"), row);
    order.pumbun = spr.TextWithColID(QStringLiteral("품번"), row);
    order.orderQty = registeredOrderQty(spr.ValueWithColID(QStringLiteral("지시수량"), row).toDouble());
    order.lastDate = order.jisiDate;
    order.lastTime = now.toString(QStringLiteral("HHmmss"));
    order.userId = gGlbl_MemberCode;
    // The scope lasts until save returns, so it spans both the number lookup in lsInsert and the
    // batch execution; every early return also ends it.
    const ModDB::NumberedSave numbered(gGlbl_Conn);   // the number is drawn and written in one transaction
    if (!lsInsert(order))
        return false;
    // Drops the trailing empty slot so that only the insert is executed.
    gGlbl_SqlBatch.removeLast();
    if (!ModDB::gfExecBatchCount(gGlbl_SqlBatch, gGlbl_Conn, kName, 1)) {
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }
    // The success message is shown before returning true; cmdSave_Click then unloads the screen.
    touch::showMessage001(QStringLiteral("저장이 완료되었습니다."));
    return true;
}

void frm_S_Jakup::cmdSave_Click()
{
    // One save at a time: a second touch while the save runs does nothing.
    view().cmdSave->setEnabled(false);
    const bool saved = save();
    // On failure the key is enabled again only if the screen is still loaded.
    if (saved)
        unload();
    else if (Loaded())
        view().cmdSave->setEnabled(true);
}
