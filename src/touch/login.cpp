/*
 * Builds and runs the two entry screens: the member login, which checks a typed code and password
 * and then opens the work-order list, and the site choice, which sets the database name before
 * opening that same list. Each view constructor places controls in twips on the dialog, each
 * form's wire connects them to its handlers, and Form_Load resets the per-showing state. The login
 * keeps a failure counter, the box that last had the focus for the digit pad, and the name and
 * permission text that gfMEMBER_CHECK leaves for btn_ok_Click to read straight after the check.
 * The permission flags live in seven shared globals: the master login sets all of them, and a
 * member login edits them through applyEmpPower.
 */
#include "touch/login.h"

#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/db/error.h"
#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"
#include "platform/system/process.h"
#include "touch/keyfaces.h"
#include "touch/keypads.h"
#include "touch/neighbours.h"
#include "touch/window_keys.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

using namespace forms;

namespace touch {

namespace {
// The installation's salted master hash as "salt$hex", empty when there is no master login; it is
// written only through setMasterLoginHash (trimmed) and read by btn_ok_Click.
QString g_masterHash;

constexpr ColorValue kBoxGrey = 15066597;   // 0xE5E5E5
constexpr ColorValue kSiteBlue = 14915091;  // 0xE39613
constexpr ColorValue kGreen = 32768;        // 0x008000
constexpr ColorValue kPurple = 12583104;    // 0xC000C0
const QString kLocation = QStringLiteral(" 로그인");
constexpr long kInvalidUseOfNull = 94;   // the run-time error of a Null read into a text

// The permission globals in flag order A to G, so index i here is index i of PowerFlags;
// btn_ok_Click copies through this array in both directions.
std::array<QString *, 7> powerGlobals()
{
    return {&gGlbl_PowerA, &gGlbl_PowerB, &gGlbl_PowerC, &gGlbl_PowerD, &gGlbl_PowerE, &gGlbl_PowerF, &gGlbl_PowerG};
}

// The login's background picture: a dark blue field with the title and the names of the boxes.
QPixmap loginBackground(const QSize &px)
{
    // The size is in pixels, but every box below is given in twips and converted, so the drawing
    // lines up with the controls LogInView places at the same twip positions; for example, the
    // panel runs from top 3960 to 3960+3240 = 7200, which is the bottom of the password box
    // (6240+960).
    QPixmap pm(px);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(0x10, 0x2A, 0x5C));
    g.setColorAt(1, QColor(0x2E, 0x6C, 0xB8));
    p.fillRect(pm.rect(), g);

    p.setPen(QColor(0xFF, 0xFF, 0xFF, 60));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 24));
    p.drawRoundedRect(twipsToPx(QRect(600, 3960, 8640, 3240)), 12, 12);

    p.setPen(Qt::white);
    QFont title = designFont(QStringLiteral("맑은 고딕"), 34, true);
    p.setFont(title);
    p.drawText(twipsToPx(QRect(0, 1000, 9840, 1300)), Qt::AlignCenter, QStringLiteral("NORVA MES"));
    QFont sub = designFont(QStringLiteral("맑은 고딕"), 22, true);
    p.setFont(sub);
    p.drawText(twipsToPx(QRect(0, 2300, 9840, 800)), Qt::AlignCenter, QStringLiteral("작업자 로그인"));

    QFont field = designFont(QStringLiteral("맑은 고딕"), 20, true);
    p.setFont(field);
    // The captions fill left 840 to 3640, just before the boxes at left 3840, at the same tops
    // 4920 and 6240, and are right-aligned so each one ends next to its box.
    p.drawText(twipsToPx(QRect(840, 4920, 2800, 960)), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("사 번"));
    p.drawText(twipsToPx(QRect(840, 6240, 2800, 960)), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("비밀번호"));
    return pm;
}

QPixmap siteBackground(const QSize &px)
{
    QPixmap pm(px);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, px.height());
    // The site panels at left 120 and 6120, top 480, size 5775x2055, have the same rectangles as
    // the two site labels in SiteLoginView, so each label sits on its own panel.
    g.setColorAt(0, toQColor(kSiteBlue).lighter(125));
    g.setColorAt(1, toQColor(kSiteBlue).darker(115));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 200));
    p.drawRoundedRect(twipsToPx(QRect(120, 480, 5775, 2055)), 14, 14);
    p.drawRoundedRect(twipsToPx(QRect(6120, 480, 5775, 2055)), 14, 14);
    p.setPen(Qt::white);
    p.setFont(designFont(QStringLiteral("맑은 고딕"), 11, true));
    p.drawText(twipsToPx(QRect(120, 60, 11800, 400)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("사업장 선택"));
    return pm;
}

// Places a label that covers the whole form from 0,0, sized in twips, and fills it with the
// picture that `paint` renders at that area's pixel size; each view constructor calls this first.
Label *placeBackground(QDialog *w, const QSize &twips, QPixmap (*paint)(const QSize &))
{
    auto *img = place<Label>(w, QStringLiteral("Image1"), 0, 0, twips.width(), twips.height());
    img->setPixmap(paint(twipsToPx(QRect(QPoint(0, 0), twips)).size()));
    return img;
}

// Both login boxes share left 3840 and size 3975x960; only the name, the top and the length limit
// differ (10 for the code, 8 for the password).
TextBox *placeLoginBox(QDialog *w, const char *name, int top, int maxLength)
{
    auto *t = place<TextBox>(w, QString::fromLatin1(name), 3840, top, 3975, 960);
    t->setBackColor(kBoxGrey);
    t->setBorder(false);
    t->setAlignment(Qt::AlignCenter);
    t->setMaxLength(maxLength);
    setDesignFont(t, QStringLiteral("굴림"), 39.75, true);
    return t;
}

// Used before the program ends on the last failed login: each shared object is closed only if it
// is open, and db errors from the close are swallowed so that shutdown goes on; both globals are
// then replaced by default objects.
void releaseSharedConnection()
{
    try {
        if (gGlbl_Rs.State() == db::adStateOpen)
            gGlbl_Rs.Close();
    } catch (const db::Error &) {
    }
    gGlbl_Rs = db::Recordset();
    try {
        if (gGlbl_Conn.State() == db::adStateOpen)
            gGlbl_Conn.Close();
    } catch (const db::Error &) {
    }
    gGlbl_Conn = db::Connection();
}
} // namespace

void setMasterLoginHash(const QString &saltedHash)
{
    g_masterHash = saltedHash.trimmed();
}

QString masterLoginHashSetting()
{
    return g_masterHash;
}

void openLogin()
{
    screen<FrmLogIn>().show();
}

void openSiteChoice()
{
    screen<frm_S_Login>().show();
}

// ---- FrmLogIn ------------------------------------------------------------------------------

LogInView::LogInView(QDialog *w)
{
    // 9840x10785 is the width and height of the FrmLogIn window design, so the background covers
    // the whole window.
    Image1 = placeBackground(w, QSize(9840, 10785), loginBackground);
    // A label lies beneath the text boxes, as the platform draws labels under windowed controls.
    Label1 = place<Label>(w, QStringLiteral("Label1"), 6600, 5640, 1860, 345);
    Label1->setCaption(QStringLiteral("VERSION 1.0"));
    Label1->setForeColor(color::White);
    Label1->setTransparent(true);
    setDesignFont(Label1, QStringLiteral("Arial"), 11.25, true);

    txt_member_code = placeLoginBox(w, "txt_member_code", 4920, 10);
    txt_member_pass = placeLoginBox(w, "txt_member_pass", 6240, 8);
    txt_member_pass->setPasswordChar(QLatin1Char('*'));

    btn_ok = place<TouchButton>(w, QStringLiteral("btn_ok"), 1200, 7440, 3495, 1245);
    btn_ok->setCaption(QStringLiteral("로그인"));
    btn_ok->setBackColor(0xCF4F5A); // blue-violet
    btn_ok->setForeColor(color::White);
    setDesignFont(btn_ok, QStringLiteral("맑은 고딕"), 24, true);
    btn_exit = place<TouchButton>(w, QStringLiteral("btn_exit"), 4800, 7440, 3405, 1260);
    btn_exit->setCaption(QStringLiteral("종 료"));
    btn_exit->setBackColor(0x9A5AE8); // pink
    btn_exit->setForeColor(color::White);
    setDesignFont(btn_exit, QStringLiteral("맑은 고딕"), 24, true);

    // The digit pad lies right of the visible area.
    fpBtn_1 = new ButtonArray(w, QStringLiteral("fpBtn_1"));
    // Keys 1 to 9 form a 3x3 grid with a pitch of 2175 twips (a 2055 key plus a 120 gap); for
    // example, key 5 gets column (5-1)%3 = 1 and row (5-1)/3 = 1, so left 10200+2175 = 12375 and
    // top 600+2175 = 2775.
    const int left = 10200;
    for (int d = 1; d <= 9; ++d)
        fpBtn_1->add(d, placeKey(w, ButtonArray::elementName(QStringLiteral("fpBtn_1"), d), left + ((d - 1) % 3) * 2175,
                                 600 + ((d - 1) / 3) * 2175, 2055, 2055,
                                 [d](const QSize &px) { return face::digit(QLatin1Char(char('0' + d)), px); }));
    fpBtn_1->add(0, placeKey(w, ButtonArray::elementName(QStringLiteral("fpBtn_1"), 0), left, 600 + 3 * 2175, 2055,
                             2055, [](const QSize &px) { return face::digit(QLatin1Char('0'), px); }));
    // The delete key takes index 10 next to key 0 in the fourth row; fpBtn_1_Click reads index 10
    // as delete.
    fpBtn_1->add(10, placeKey(w, ButtonArray::elementName(QStringLiteral("fpBtn_1"), 10), left + 2175, 600 + 3 * 2175,
                              4455, 2055, face::backspace));
}

FrmLogIn::FrmLogIn()
    : Form(WindowDesign{QStringLiteral("FrmLogIn"), QStringLiteral(" 로그인"), QRect(4080, 2100, 9840, 10785),
                        color::SysWindowBackground})
{
}

void FrmLogIn::wire(LogInView &v)
{
    QObject::connect(v.btn_ok, &QAbstractButton::clicked, this, [this] { btn_ok_Click(); });
    QObject::connect(v.btn_exit, &QAbstractButton::clicked, this, [this] { btn_exit_Click(); });
    QObject::connect(v.txt_member_code, &TextBox::Click, this, [this] { txt_member_code_Click(); });
    QObject::connect(v.txt_member_pass, &TextBox::Click, this, [this] { txt_member_pass_Click(); });
    // m_target follows the focus rather than clicks, so the digit pad types into whichever box was
    // focused last.
    QObject::connect(v.txt_member_code, &TextBox::GotFocus, this, [this] { m_target = view().txt_member_code; });
    QObject::connect(v.txt_member_pass, &TextBox::GotFocus, this, [this] { m_target = view().txt_member_pass; });
    QObject::connect(v.fpBtn_1, &ButtonArray::Click, this, [this](int i) { fpBtn_1_Click(i); });
    // Enter does what the login key does, wherever the focus is.
    QWidget *window = v.btn_ok->window();
    // Both the main Return key and the keypad Enter key run the login.
    onWindowKey(window, Qt::Key_Return, [this] { btn_ok_Click(); });
    onWindowKey(window, Qt::Key_Enter, [this] { btn_ok_Click(); });
}

void FrmLogIn::Form_Load()
{
    // The counter starts at 1 so that the first failure reports "1"; with no target, digit-pad
    // presses do nothing until a box gets the focus.
    m_failures = 1;
    m_target = nullptr;
    ModFN::gsImeEnglish(view().txt_member_code);
}

void FrmLogIn::typeOnKeypad(TextBox *box, bool masked)
{
    // The keypad runs modally, so the box could be destroyed before it returns; the QPointer then
    // becomes null and the result is dropped. An empty keypad result leaves the box's text as it
    // was.
    QPointer<TextBox> target = box;
    auto &pad = screen<frmKey2_EnglishandNum>();
    if (masked)
        pad.showModalMasked();
    else
        pad.showModal();
    if (target && !pad.KEYPAD_no.isEmpty())
        target->setText(pad.KEYPAD_no); // cut to the box's limit
}

void FrmLogIn::txt_member_code_Click()
{
    typeOnKeypad(view().txt_member_code, false);
}

void FrmLogIn::txt_member_pass_Click()
{
    typeOnKeypad(view().txt_member_pass, true);
}

void FrmLogIn::fpBtn_1_Click(int Index)
{
    if (!m_target)
        return;
    // Indices 0 to 9 append that digit and 10 removes the last character; for example, "12" with
    // Index 10 becomes "1". Delete on empty text and any other index change nothing.
    if (Index >= 0 && Index <= 9)
        m_target->setText(m_target->Text() + QString::number(Index));
    else if (Index == 10 && !m_target->Text().isEmpty())
        m_target->setText(m_target->Text().chopped(1));
}

bool FrmLogIn::gfMEMBER_CHECK(const QString &ID, const QString &PASS)
{
    // The query goes through the shared gGlbl_Sql and gGlbl_Rs, and only the first row is read.
    // The result is false when the open fails, when there is no row, when the name is Null or when
    // a db error occurs; the name and permission members change only on true.
    gGlbl_Sql = memberCheckSql(ID, PASS);
    const bool opened = ModFN::gfOpenRs(gGlbl_Sql, false);
    gGlbl_Sql.clear(); // the statement holds the password: it is not left for anyone to show
    if (!opened) {
        ModFN::gsErrLog(ModFN::ErrInfo(), QString(), kLocation);
        return false;
    }
    bool found = false;
    try {
        if (!gGlbl_Rs.Eof()) {
            // A member without a name is not set up: reading the Null name fails, as the plant's
            // data rules expect, and the try counts as failed. A Null permission text is empty.
            const db::Value name = gGlbl_Rs.Fields("employee_name").value();
            if (name.isNull()) {
                const ModFN::ErrInfo err(kInvalidUseOfNull, QStringLiteral("Null을 잘못 사용했습니다."));
                ModFN::gsErrLog(err, err.Description, kLocation);
            } else {
                m_memberName = name.toString();
                m_memberPower = gGlbl_Rs.Fields("emp_power").toString();
                found = true;
            }
        }
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        ModFN::gsErrLog(err, err.Description, kLocation);
        found = false;
    }
    // Whatever the outcome after a successful open, the shared recordset is closed and reset here
    // so that the next query finds it free.
    try {
        if (gGlbl_Rs.State() == db::adStateOpen)
            gGlbl_Rs.Close();
    } catch (const db::Error &) {
    }
    gGlbl_Rs = db::Recordset();
    setWaitCursor(false);
    return found;
}

void FrmLogIn::btn_ok_Click()
{
    LogInView &v = view();
    // Both fields are upper-cased and then quoted before use, so the master-hash check and the
    // query both see the same upper-cased, quoted text.
    const QString code = ModFN::gfSqlQuote(v.txt_member_code->Text().toUpper());
    const QString pass = ModFN::gfSqlQuote(v.txt_member_pass->Text().toUpper());

    bool ok = false;
    QString name;
    QString power;
    // The master login needs both the code and the password to match the same master code. It sets
    // all seven flags to "2", skips the member query and leaves name and power empty.
    if (masterLoginMatches(g_masterHash, code) && masterLoginMatches(g_masterHash, pass)) {
        for (QString *flag : powerGlobals())
            *flag = QStringLiteral("2");
        ok = true;
    } else if (gfMEMBER_CHECK(code, pass)) {
        name = m_memberName;
        power = m_memberPower;
        ok = true;
    }

    // With the counter starting at 1, the first and second failures show their count and the
    // counter goes up; at the third failure loginFailure asks to end the program, so the shared
    // connection is released first and the counter is not incremented.
    if (!ok) {
        const LoginFailure f = loginFailure(m_failures);
        MsgBox(f.text, f.style, f.title);
        if (f.endsProgram) {
            releaseSharedConnection();
            platform::endProgram(0);
            return;
        }
        ++m_failures;
        return;
    }

    ModFN::gsMsgInfo(name + QStringLiteral("님 확인되었습니다."));
    // The flags are loaded from the globals first, so letters missing from emp_power keep their
    // current values. An empty permission text gives zero pairs, which is why the master login's
    // "2" values survive.
    PowerFlags flags;
    const auto globals = powerGlobals();
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = *globals[i];
    applyEmpPower(power, flags);
    for (size_t i = 0; i < flags.size(); ++i)
        *globals[i] = flags[i];
    // The stored member code is the upper-cased, quoted form, not the raw text.
    gGlbl_MemberCode = code;
    gGlbl_MemberName = name;

    // The login is unloaded before the work-order list is shown.
    unload();
    workOrderList().show();
}

void FrmLogIn::btn_exit_Click()
{
    platform::endProgram(0);
}

// ---- frm_S_Login ---------------------------------------------------------------------------

SiteLoginView::SiteLoginView(QDialog *w)
{
    // 12045x2730 matches the frm_S_Login window design, so the background covers the whole window.
    Image1 = placeBackground(w, QSize(12045, 2730), siteBackground);
    // Each site label has the same rectangle as its panel in siteBackground and is transparent, so
    // its caption shows centred on that panel.
    auto site = [w](const char *name, const QString &caption, ColorValue ink, const QString &font, int left) {
        auto *l = place<Label>(w, QString::fromLatin1(name), left, 480, 5775, 2055);
        l->setCaption(caption);
        l->setTransparent(true);
        l->setAlignment(Qt::AlignCenter);
        l->setForeColor(ink);
        setDesignFont(l, font, 80.25, true);
        return l;
    };
    lbl_qor = site("lbl_qor", QStringLiteral("본 사"), kGreen, QStringLiteral("HY동녘B"), 120);
    lbl_tamse = site("lbl_tamse", QStringLiteral("탐 세"), kPurple, QStringLiteral("HY동녘M"), 6120);
}

frm_S_Login::frm_S_Login()
    : Form(WindowDesign{QStringLiteral("frm_S_Login"), QString(), QRect(0, 0, 12045, 2730), kSiteBlue})
{
}

void frm_S_Login::wire(SiteLoginView &v)
{
    QObject::connect(v.lbl_qor, &Label::Click, this, [this] { lbl_qor_Click(); });
    QObject::connect(v.lbl_tamse, &Label::Click, this, [this] { lbl_tamse_Click(); });
}

void frm_S_Login::Form_Load()
{
    // Where a new window goes: the middle of the display.
    const QSize disp = displaySize();
    // The window is centred: half of the display size in twips minus half of the window size; for
    // example, a display 28800 twips wide gives left 14400 - 6022 = 8378.
    setLeft(int(pxToTwips(disp.width())) / 2 - 12045 / 2);
    setTop(int(pxToTwips(disp.height())) / 2 - 2730 / 2);
}

void frm_S_Login::choose(const QString &database)
{
    // The site screen is unloaded and gGlbl_DBName is set before the work-order list is shown, so
    // the list is opened with the chosen database name already in place.
    unload();
    gGlbl_DBName = database;
    workOrderList().show();
}

void frm_S_Login::lbl_qor_Click()
{
    choose(QStringLiteral("MES_QOR"));
}

void frm_S_Login::lbl_tamse_Click()
{
    choose(QStringLiteral("MES_TAMSE"));
}

} // namespace touch
