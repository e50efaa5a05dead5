#pragma once

#include "platform/spread/fpspread.h"

// Drawing off for the life of one wrapper member, so that it repaints once at its end (also
// when it leaves by an exception).
class DrawingOff
{
public:
    explicit DrawingOff(spread::fpSpread &s) : m_s(s) { m_s.setReDraw(false); }
    ~DrawingOff() { m_s.setReDraw(true); }
    DrawingOff(const DrawingOff &) = delete;
    DrawingOff &operator=(const DrawingOff &) = delete;

private:
    spread::fpSpread &m_s;
};
