/*
 * Builds the controls of the message dialog and the two confirmation dialogs and wires their keys
 * and Escape. Each Form_Load first moves its dialog with placeAtListFraction, which the countdown
 * dialogs use as well. In the confirmations, both keys and Escape lead to ConfirmDialog::answer.
 * answer sets AA and calls the answered hook before it unloads. frm_MSG_004 uses that hook to pass
 * the answer on to the inspection screen.
 */
#include "touch/dialogs.h"

#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "touch/keypad_base.h"
#include "touch/keyfaces.h"
#include "touch/neighbours.h"
#include "touch/window_keys.h"

#include <cmath>

using namespace forms;

namespace touch {

namespace {
constexpr ColorValue kLightRed = 8421631; // 0x8080FF
constexpr ColorValue kBlue = 14915091;    // 0xE39613

// Each dialog here is topmost and takes the given size and back colour, with an empty caption.
WindowDesign dialogDesign(const char *name, int width, int height, ColorValue back)
{
    WindowDesign d{QString::fromLatin1(name), QString(), QRect(0, 0, width, height), back};
    d.topmost = true;
    return d;
}

// The dialogs' message label: transparent, "굴림" 18 pt bold, left-aligned, wrapped.
Label *placeMessage(QDialog *w, const QRect &t, const QString &caption)
{
    auto *l = place<Label>(w, QStringLiteral("Lb_msg"), t.x(), t.y(), t.width(), t.height());
    l->setTransparent(true);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDesignFont(l, QStringLiteral("굴림"), 18, true);
    l->setCaption(caption);
    return l;
}
} // namespace

void placeAtListFraction(Screen &dialog, double fraction)
{
    Screen &list = workOrderList();
    const int top = int(std::lround(list.Height() * fraction));
    const int left = int(std::lround(list.Width() * fraction));
    dialog.setTop(top);
    dialog.setLeft(left);
}

// ---- frm_MSG_001 ---------------------------------------------------------------------------

Msg001View::Msg001View(QDialog *w)
{
    // The design caption is a placeholder that showMessage001 overwrites before showing.
    Lb_msg = placeMessage(w, QRect(360, 165, 4695, 1455), QStringLiteral("======================"));
    Command14 = placeKey(w, QStringLiteral("Command14"), 5280, 240, 2220, 1500, face::confirm);
    Command14->setAccessibleName(QStringLiteral("확인"));   // the word its picture shows
}

frm_MSG_001::frm_MSG_001() : Form(dialogDesign("frm_MSG_001", 7710, 1965, kLightRed)) {}

void frm_MSG_001::Command14_Click()
{
    // Closing records no answer; this dialog only informs.
    unload();
}

void frm_MSG_001::wire(Msg001View &v)
{
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
    onWindowKey(v.Lb_msg->window(), Qt::Key_Escape, [this] { Command14_Click(); });
}

void frm_MSG_001::Form_Load()
{
    placeAtListFraction(*this, 1.0 / 3.0);
}

void showMessage001(const QString &text)
{
    frm_MSG_001 &dlg = screen<frm_MSG_001>();
    dlg.view().Lb_msg->setCaption(text);
    dlg.showModal();
}

// ---- confirmations -------------------------------------------------------------------------

ConfirmView::ConfirmView(QDialog *w, const QRect &labelTwips, const QString &designCaption)
{
    Lb_msg = placeMessage(w, labelTwips, designCaption);
    Command14 = placeKey(w, QStringLiteral("Command14"), 600, 1320, 2100, 1000, face::confirm);
    Command1 = placeKey(w, QStringLiteral("Command1"), 3240, 1320, 2100, 1000, face::cancel);
    // The words their pictures show.
    Command14->setAccessibleName(QStringLiteral("확인"));
    Command1->setAccessibleName(QStringLiteral("취소"));
}

Msg002View::Msg002View(QDialog *w)
    : ConfirmView(w, QRect(840, 480, 4575, 615), QStringLiteral("정말로 종료하시겠습니까?"))
{
}

Msg004View::Msg004View(QDialog *w)
    : ConfirmView(w, QRect(240, 480, 5655, 615), QStringLiteral("초중종검사를 삭제하시겠습니까?"))
{
}

template <class V>
void ConfirmDialog<V>::wire(V &v)
{
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
    QObject::connect(v.Command1, &QAbstractButton::clicked, this, [this] { Command1_Click(); });
    // Escape acts as the cancel key, so AA becomes Cancel just as after Command1.
    onWindowKey(v.Lb_msg->window(), Qt::Key_Escape, [this] { Command1_Click(); });
}

// wire is defined only in this file, so these two view types are the ones ConfirmDialog can be
// instantiated with.
template class ConfirmDialog<Msg002View>;
template class ConfirmDialog<Msg004View>;

frm_MSG_002::frm_MSG_002() : ConfirmDialog(dialogDesign("frm_MSG_002", 5955, 2820, kBlue)) {}

void frm_MSG_002::Form_Load()
{
    placeAtListFraction(*this, 0.35);
    // Each load resets the caption to the exit question.
    view().Lb_msg->setCaption(QStringLiteral("정말로 종료하시겠습니까?"));
}

frm_MSG_004::frm_MSG_004() : ConfirmDialog(dialogDesign("frm_MSG_004", 5955, 2820, kBlue)) {}

void frm_MSG_004::Form_Load()
{
    placeAtListFraction(*this, 0.35);
}

void frm_MSG_004::answered(const QString &a)
{
    Neighbours &n = neighbours();
    Screen *inspection = n.inspectionScreen();
    // This runs for key answers and for the Cancel that Form_Unload sets on any other close.
    // Without a loaded inspection screen it changes nothing.
    if (!inspection || !inspection->Loaded())
        return;
    // Exit writes OK. Cancel writes an empty string, which clears an OK left from an earlier
    // answer.
    n.setDeleteType(a == QLatin1String("Exit") ? QStringLiteral("OK") : QString());
}

} // namespace touch
