/*
 * Turns a style number into the buttons, icon and default button of a message box, then either
 * shows it as a modal, touch-sized QMessageBox or, while a MsgBoxRecorder is installed, hands it
 * to that recorder, which logs it and answers without any window appearing.
 */
#include "platform/forms/msgbox.h"

#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "platform/forms/screen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace forms {

namespace {
// The innermost installed recorder; each recorder saves the one it replaces in m_outer and
// restores it on destruction, so recorders must be destroyed in reverse order of creation.
MsgBoxRecorder *g_recorder = nullptr;

QList<int> answersOf(int buttons)
{
    switch (buttons) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    // Button values not listed, such as 6 to 15, give a single OK button.
    default: return {vbOK};
    }
}

QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The captions of a Korean system's message box keys.
QString captionOf(int answer)
{
    switch (answer) {
    case vbCancel: return QStringLiteral("취소");
    case vbAbort: return QStringLiteral("중단");
    case vbRetry: return QStringLiteral("다시 시도");
    case vbIgnore: return QStringLiteral("무시");
    case vbYes: return QStringLiteral("예");
    case vbNo: return QStringLiteral("아니요");
    default: return QStringLiteral("확인");
    }
}

// Touch-panel sizes: keys a finger can hit (about 15 mm, 60 px on the 1280 x 1024 design
// display) and text that reads at arm's length, scaled with the display as the screens are.
constexpr int kKeyHeightPx = 60;
constexpr int kKeyWidthPx = 150;
constexpr double kTextPoints = 18;
constexpr double kKeyPoints = 16;

double displayScale()
{
    const QSize d = displaySize();
    // The smaller of the two ratios to the 1280 x 1024 design display, never below 1: a 1920 x
    // 1080 display gives min(1.5, about 1.05), so about 1.05.
    return std::max(1.0, std::min(d.width() * double(TwipsPerPixel) / FullScreenWidth,
                                  d.height() * double(TwipsPerPixel) / FullScreenHeight));
}

QString shownTitle(const QString &title)
{
    return title.isEmpty() ? QString::fromLatin1(ApplicationTitle) : title;
}
} // namespace

int defaultAnswer(int style)
{
    const QList<int> answers = answersOf(buttonsOf(style));
    // The default-button bits divided by 256 give a 0-based position, so vbDefaultButton2 picks
    // the second answer; a position past the end, such as vbDefaultButton3 with vbYesNo, falls
    // back to the first.
    const int which = defaultButtonOf(style) / vbDefaultButton2;
    return answers.value(which, answers.first());
}

int MsgBox(const QString &text, int style, const QString &title)
{
    if (g_recorder)
        return g_recorder->take(text, style, title);

    installFontSubstitutions();
    const QList<int> answers = answersOf(buttonsOf(style));
    QMessageBox box(iconFor(iconOf(style)), shownTitle(title), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint); // above the topmost full screens
    // Plain text keeps markup-like text in a message from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    for (int a : answers)
        box.addButton(standardButton(a))->setText(captionOf(a));
    // Fonts and minimum key sizes grow by the same display scale: at 1.05, 16 pt keys of 150 x 60
    // px become 16.8 pt and 157 x 63 px.
    const double scale = displayScale();
    box.setFont(designFont(QStringLiteral("맑은 고딕"), kTextPoints * scale, true));
    for (QAbstractButton *b : box.buttons()) {
        b->setFont(designFont(QStringLiteral("맑은 고딕"), kKeyPoints * scale, true));
        b->setMinimumSize(int(kKeyWidthPx * scale), int(kKeyHeightPx * scale));
    }
    box.setDefaultButton(standardButton(defaultAnswer(style)));
    // The last button (Cancel, No, OK) answers a close of the box, as the platform's does.
    box.setEscapeButton(box.button(standardButton(answers.last())));
    box.exec();
    // The pressed key is matched back to its answer; when no key was pressed, the last answer is
    // returned, the same one the escape key gives.
    const auto *clicked = box.clickedButton();
    for (int a : answers)
        if (clicked && clicked == box.button(standardButton(a)))
            return a;
    return answers.last();
}

MsgBoxRecorder::MsgBoxRecorder() : m_outer(g_recorder)
{
    g_recorder = this;
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    g_recorder = m_outer;
}

QStringList MsgBoxRecorder::texts() const
{
    QStringList out;
    for (const Box &b : m_boxes)
        out.append(b.text);
    return out;
}

int MsgBoxRecorder::take(const QString &text, int style, const QString &title)
{
    Box b;
    b.text = text;
    b.title = shownTitle(title);
    b.icon = iconOf(style);
    b.buttons = buttonsOf(style);
    b.style = style;
    // A queued answer is used whatever the box's buttons are; with an empty queue, vbYesNo +
    // vbDefaultButton2 is answered vbNo.
    b.answer = m_answers.isEmpty() ? defaultAnswer(style) : m_answers.dequeue();
    m_boxes.append(b);
    return b.answer;
}

} // namespace forms
