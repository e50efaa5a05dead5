#pragma once

#include <QWidget>

#include <functional>

namespace touch {

// Runs `action` when `key` is pressed anywhere in `window` (on the window or any of its
// controls), before the control that has the focus sees it; the key is then consumed. The hook
// goes away with the window.
void onWindowKey(QWidget *window, int key, std::function<void()> action);

} // namespace touch
