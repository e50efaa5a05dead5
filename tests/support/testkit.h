#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Helpers for widget tests of the screens (a wait for a state is QTest::qWaitFor).
namespace forms::testkit {

// Runs `act` on the next modal window (a modal screen, dialog or message box) as soon as one is
// active that was not active when this was called, polling every few milliseconds from the event
// loop; gives up after `timeoutMs`. Schedule it before the call that opens the modal window:
// that call returns only once the window has closed.
void whenModal(std::function<void(QWidget *modal)> act, int timeoutMs = 5000);

// Clicks the button named `name` (objectName) of the next modal window.
void clickInNextModal(const QString &name, int timeoutMs = 5000);

// Closes the next modal window as a close box would.
void closeNextModal(int timeoutMs = 5000);

// Fits full screens to the display they were designed on (1280 x 1024), so places in tests are
// the design's twips.
void useDesignDisplay();

} // namespace forms::testkit
