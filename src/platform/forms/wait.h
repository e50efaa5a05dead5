#pragma once

namespace forms {

// The wait pointer (the platform's Screen.MousePointer = hourglass / default) as one flag of the
// program. A touch panel shows no pointer, so while the flag is set the active screen also shows
// a busy badge over its middle (a child named "busyIndicator", transparent for touches); the
// mouse pointer, where there is a mouse, shows the wait cursor.
void setWaitCursor(bool on);
bool waitCursor();

// Repaints the visible windows, and nothing else: no input, no timers, no queued calls. The
// database layer runs it while it waits on a slow peer (db::setWaitPump), so the busy badge
// and the screen behind it stay drawn; the badge's hourglass turns as the wait goes on.
void repaintWhileWaiting();

// The wait pointer for the life of a scope, back to the default on every way out.
struct WaitScope
{
    WaitScope() { setWaitCursor(true); }
    ~WaitScope() { setWaitCursor(false); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};

} // namespace forms
