#include "touch/countdown_rules.h"

namespace touch {

Countdown countdownStart()
{
    return Countdown{};
}

bool countdownTick(Countdown &c)
{
    if (c.lvSec < 0)
        return true; // ran out already: a late tick never shows a value below 0
    c.shown = QString::number(c.lvSec);
    c.lvSec -= 1;
    return c.lvSec == -1;
}

} // namespace touch
