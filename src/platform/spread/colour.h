#pragma once

// The grid paints with the program's one colour conversion (stored values 0x00BBGGRR, the top
// bit naming a system colour).

#include "platform/forms/colour.h"

namespace spread {

inline QColor toQColor(quint32 stored) { return forms::toQColor(stored); }
inline quint32 fromQColor(const QColor &colour) { return forms::toColorValue(colour); }

inline constexpr quint32 kSystemColourFlag = 0x80000000u;
inline bool isSystemColour(quint32 stored) { return forms::isSystemColor(stored); }

} // namespace spread
