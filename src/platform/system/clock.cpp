/*
 * Keeps one process-wide clock state that now() reads: the frozen moment when fixed, otherwise the
 * system time shifted by the offset. advance moves whichever of the two is in use, setOffset
 * unfreezes and replaces the offset, and reset clears both.
 */
#include "platform/system/clock.h"

namespace platform {

namespace {
struct ClockState
{
    bool fixed = false;
    QDateTime fixedAt;
    qint64 offsetMs = 0;
};

ClockState &state()
{
    static ClockState s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    const ClockState &s = state();
    if (s.fixed)
        return s.fixedAt;
    QDateTime t = QDateTime::currentDateTime();
    return s.offsetMs ? t.addMSecs(s.offsetMs) : t;
}

void Clock::setFixed(const QDateTime &at)
{
    state().fixed = true;
    state().fixedAt = at;
}

void Clock::advance(qint64 msecs)
{
    ClockState &s = state();
    if (s.fixed)
        s.fixedAt = s.fixedAt.addMSecs(msecs);
    else
        s.offsetMs += msecs;
}

void Clock::setOffset(qint64 msecs)
{
    state().fixed = false;
    state().offsetMs = msecs;
}

void Clock::reset()
{
    state() = ClockState{};
}

bool Clock::isFixed()
{
    return state().fixed;
}

} // namespace platform
