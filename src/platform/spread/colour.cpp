#include "platform/spread/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace spread {

namespace {

// System colour indexes as the stored values number them, mapped to the nearest palette role.
QColor systemColour(quint32 index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:  return pal.color(QPalette::Window);          // scroll bar
    case 1:  return pal.color(QPalette::Dark);            // desktop
    case 2:  return pal.color(QPalette::Highlight);       // active caption
    case 3:  return pal.color(QPalette::Mid);             // inactive caption
    case 4:  return pal.color(QPalette::Window);          // menu
    case 5:  return pal.color(QPalette::Base);            // window background
    case 6:  return pal.color(QPalette::Dark);            // window frame
    case 7:  return pal.color(QPalette::WindowText);      // menu text
    case 8:  return pal.color(QPalette::Text);            // window text
    case 9:  return pal.color(QPalette::HighlightedText); // caption text
    case 10: return pal.color(QPalette::Mid);             // active border
    case 11: return pal.color(QPalette::Midlight);        // inactive border
    case 12: return pal.color(QPalette::Dark);            // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);          // button face
    case 16: return pal.color(QPalette::Dark);            // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Inactive, QPalette::WindowText);
    case 20: return pal.color(QPalette::Light);           // button highlight
    case 21: return pal.color(QPalette::Shadow);          // 3-D dark shadow
    case 22: return pal.color(QPalette::Midlight);        // 3-D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(quint32 stored)
{
    if (isSystemColour(stored))
        return systemColour(stored & 0xFFu);
    return QColor(int(stored & 0xFFu), int((stored >> 8) & 0xFFu), int((stored >> 16) & 0xFFu));
}

quint32 fromQColor(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace spread
