/*
 * Defines the date picker and the option button on the shared Control base; each one writes its
 * own background and text colours into the widget palette in applyColors.
 */
#include "platform/forms/pickers.h"

namespace forms {

DatePicker::DatePicker(QWidget *parent) : Control<QDateEdit>(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setAlignment(Qt::AlignCenter);
    initColors(color::White, color::Black);
}

void DatePicker::applyColors()
{
    setPaletteColor(this, QPalette::Base, BackColor());
    setPaletteColor(this, QPalette::Text, ForeColor());
}

OptionButton::OptionButton(QWidget *parent) : Control<QRadioButton>(parent)
{
    // Qt passes the new checked state to clicked, so Click is emitted only when a click leaves the
    // button set.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        if (on)
            Q_EMIT Click();
    });
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    // The whole face, not only the small circle and its text.
    return rect().contains(pos);
}

void OptionButton::nextCheckState()
{
    // Clicking never clears the button, since it replaces the toggle; only setValue or a sibling
    // in its group unsets it.
    setChecked(true);
}

void OptionButton::applyColors()
{
    setPaletteColor(this, QPalette::Window, BackColor());
    setPaletteColor(this, QPalette::WindowText, ForeColor());
    setPaletteColor(this, QPalette::ButtonText, ForeColor());
}

} // namespace forms
