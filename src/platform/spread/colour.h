#pragma once

#include <QColor>

namespace spread {

// Colours are kept as the stored values the screens use: 0x00BBGGRR, or, with the top bit set,
// the index of a system colour (0x80000000 + index). This is the one place that turns them into
// screen colours and back.
QColor toQColor(quint32 stored);
quint32 fromQColor(const QColor &colour);

inline constexpr quint32 kSystemColourFlag = 0x80000000u;
inline bool isSystemColour(quint32 stored) { return (stored & kSystemColourFlag) != 0; }

} // namespace spread
