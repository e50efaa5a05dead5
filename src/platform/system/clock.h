#pragma once

#include <QDateTime>

namespace platform {

// The one clock of the program. Every screen, timer handler, log entry and the embedded
// database's GETDATE() read the time here, so tests can fix and move it instead of waiting.
class Clock
{
public:
    static QDateTime now();                      // local time of this terminal
    static QDate today() { return now().date(); }

    static void setFixed(const QDateTime &at);   // freeze the clock at a moment
    static void advance(qint64 msecs);           // move a frozen clock forward
    static void setOffset(qint64 msecs);         // run with the system clock shifted (server clock)
    static void reset();                         // back to the system clock
    static bool isFixed();
};

} // namespace platform
