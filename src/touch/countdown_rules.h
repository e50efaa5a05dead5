#pragma once

#include <QString>

namespace touch {

// The five-second countdown of the auto-start and auto-end dialogs: the seconds shown and
// `lvSec`, the value the next tick shows.
struct Countdown
{
    QString shown = QStringLiteral("5"); // Lb_Sec
    int lvSec = 4;
};

Countdown countdownStart();
// One timer tick: shows lvSec and counts down; true when the countdown has run out (at the
// fifth tick, right after showing 0).
bool countdownTick(Countdown &c);

} // namespace touch
