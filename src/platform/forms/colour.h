#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace forms {

// Colours as the screens store them: 0x00BBGGRR, red in the low byte. A value with the top bit
// set (0x800000nn) names system colour nn instead of a colour of its own.
using ColorValue = quint32;

// Stored values the screens use by name.
namespace color {
inline constexpr ColorValue Black = 0x000000;
inline constexpr ColorValue White = 0xFFFFFF;      // 16777215
inline constexpr ColorValue Red = 0x0000FF;        // 255
inline constexpr ColorValue Blue = 0xFF0000;
inline constexpr ColorValue Yellow = 0x00FFFF;     // 65535
inline constexpr ColorValue ButtonPlain = 0xFCFAFA;  // 16579322, a touch button not chosen
inline constexpr ColorValue ButtonChosen = 0x0080FF; // 33023, the chosen button (orange)

inline constexpr ColorValue SysScrollBars = 0x80000000;
inline constexpr ColorValue SysDesktop = 0x80000001;
inline constexpr ColorValue SysActiveTitleBar = 0x80000002;
inline constexpr ColorValue SysInactiveTitleBar = 0x80000003;
inline constexpr ColorValue SysMenuBar = 0x80000004;
inline constexpr ColorValue SysWindowBackground = 0x80000005;
inline constexpr ColorValue SysWindowFrame = 0x80000006;
inline constexpr ColorValue SysMenuText = 0x80000007;
inline constexpr ColorValue SysWindowText = 0x80000008;
inline constexpr ColorValue SysTitleBarText = 0x80000009;
inline constexpr ColorValue SysActiveBorder = 0x8000000A;
inline constexpr ColorValue SysInactiveBorder = 0x8000000B;
inline constexpr ColorValue SysApplicationWorkspace = 0x8000000C;
inline constexpr ColorValue SysHighlight = 0x8000000D;
inline constexpr ColorValue SysHighlightText = 0x8000000E;
inline constexpr ColorValue SysButtonFace = 0x8000000F;
inline constexpr ColorValue SysButtonShadow = 0x80000010;
inline constexpr ColorValue SysGrayText = 0x80000011;
inline constexpr ColorValue SysButtonText = 0x80000012;
inline constexpr ColorValue SysInactiveCaptionText = 0x80000013;
inline constexpr ColorValue Sys3DHighlight = 0x80000014;
inline constexpr ColorValue Sys3DDKShadow = 0x80000015;
inline constexpr ColorValue Sys3DLight = 0x80000016;
inline constexpr ColorValue SysInfoText = 0x80000017;
inline constexpr ColorValue SysInfoBackground = 0x80000018;
} // namespace color

bool isSystemColor(ColorValue v);

// The palette role that stands for a system colour; empty for plain colours and for the few
// system colours (desktop, title bars, borders) that have no role of their own.
std::optional<QPalette::ColorRole> systemColorRole(ColorValue v);

// Stored value -> colour. System colours come from the application palette; those without a
// palette role, and unknown system indexes, take the classic defaults of the platform.
QColor toQColor(ColorValue v);

// Colour -> stored value (always a plain colour; alpha is dropped).
ColorValue toColorValue(const QColor &c);

} // namespace forms
