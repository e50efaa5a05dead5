#include "platform/forms/colour.h"

#include <QGuiApplication>

namespace forms {

namespace {
struct SystemColor
{
    std::optional<QPalette::ColorRole> role;
    QRgb fallback; // the platform's classic default, used without a role or without an application
};

// Indexed by the low byte of the stored value.
const SystemColor kSystemColors[] = {
    {std::nullopt, qRgb(0xC8, 0xC8, 0xC8)},                 // scroll bars
    {std::nullopt, qRgb(0x00, 0x00, 0x00)},                 // desktop
    {std::nullopt, qRgb(0x99, 0xB4, 0xD1)},                 // active title bar
    {std::nullopt, qRgb(0xBF, 0xCD, 0xDB)},                 // inactive title bar
    {QPalette::Window, qRgb(0xF0, 0xF0, 0xF0)},             // menu bar
    {QPalette::Base, qRgb(0xFF, 0xFF, 0xFF)},               // window background
    {std::nullopt, qRgb(0x64, 0x64, 0x64)},                 // window frame
    {QPalette::WindowText, qRgb(0x00, 0x00, 0x00)},         // menu text
    {QPalette::Text, qRgb(0x00, 0x00, 0x00)},               // window text
    {std::nullopt, qRgb(0x00, 0x00, 0x00)},                 // title bar text
    {std::nullopt, qRgb(0xB4, 0xB4, 0xB4)},                 // active border
    {std::nullopt, qRgb(0xF4, 0xF7, 0xFC)},                 // inactive border
    {QPalette::Window, qRgb(0xAB, 0xAB, 0xAB)},             // application workspace
    {QPalette::Highlight, qRgb(0x00, 0x78, 0xD7)},          // highlight
    {QPalette::HighlightedText, qRgb(0xFF, 0xFF, 0xFF)},    // highlight text
    {QPalette::Button, qRgb(0xF0, 0xF0, 0xF0)},             // button face
    {QPalette::Mid, qRgb(0xA0, 0xA0, 0xA0)},                // button shadow
    {QPalette::PlaceholderText, qRgb(0x6D, 0x6D, 0x6D)},    // grey text
    {QPalette::ButtonText, qRgb(0x00, 0x00, 0x00)},         // button text
    {std::nullopt, qRgb(0x00, 0x00, 0x00)},                 // inactive caption text
    {QPalette::Light, qRgb(0xFF, 0xFF, 0xFF)},              // 3D highlight
    {QPalette::Shadow, qRgb(0x69, 0x69, 0x69)},             // 3D dark shadow
    {QPalette::Midlight, qRgb(0xE3, 0xE3, 0xE3)},           // 3D light
    {QPalette::ToolTipText, qRgb(0x00, 0x00, 0x00)},        // tooltip text
    {QPalette::ToolTipBase, qRgb(0xFF, 0xFF, 0xE1)},        // tooltip background
};
constexpr unsigned kSystemColorCount = sizeof(kSystemColors) / sizeof(kSystemColors[0]);

const SystemColor *systemEntry(ColorValue v)
{
    if (!isSystemColor(v))
        return nullptr;
    const unsigned index = v & 0xFFu;
    if ((v & 0x7FFFFF00u) != 0 || index >= kSystemColorCount)
        return nullptr;
    return &kSystemColors[index];
}
} // namespace

bool isSystemColor(ColorValue v)
{
    return (v & 0x80000000u) != 0;
}

std::optional<QPalette::ColorRole> systemColorRole(ColorValue v)
{
    const SystemColor *e = systemEntry(v);
    return e ? e->role : std::nullopt;
}

QColor toQColor(ColorValue v)
{
    if (isSystemColor(v)) {
        const SystemColor *e = systemEntry(v);
        if (!e)
            return QColor(Qt::black); // an unknown system colour index
        if (e->role && qGuiApp)
            return QGuiApplication::palette().color(QPalette::Active, *e->role);
        return QColor(e->fallback);
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ColorValue toColorValue(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return ColorValue(rgb.red()) | (ColorValue(rgb.green()) << 8) | (ColorValue(rgb.blue()) << 16);
}

} // namespace forms
