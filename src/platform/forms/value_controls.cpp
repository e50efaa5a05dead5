/*
 * Sets up the date picker in system window colours and the progress bar, both built on the shared
 * Control base.
 */
#include "platform/forms/value_controls.h"

namespace forms {

DTPicker::DTPicker(QWidget *parent) : Control<QDateEdit>(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setAlignment(Qt::AlignCenter);
    initColors(color::SysWindowBackground, color::SysWindowText);
}

void DTPicker::applyColors()
{
    setPaletteColor(this, QPalette::Base, BackColor());
    setPaletteColor(this, QPalette::Text, ForeColor());
}

ProgressBar::ProgressBar(QWidget *parent) : Control<QProgressBar>(parent)
{
    // The range starts at 0 to 100 with no text; later setValue calls clamp into whatever range is
    // then current.
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

} // namespace forms
