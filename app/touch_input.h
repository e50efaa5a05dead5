#pragma once

// A finger on the panel, for the programs that drive the client's screens from a script
// (norva-touch and the end-to-end tests' operator).

#include <QString>

class QAbstractButton;
class QWidget;

namespace touchinput {

// How the touch reaches the control: sent, so that it has been handled when tap returns (a modal
// window it opens runs inside the call), or posted, so that the event loop handles it after
// tap returns.
enum class Delivery { Send, Post };

// Presses and releases the pointer at the middle of the control, through the application so
// that focus moves as it does for a real touch.
void tap(QWidget *w, Delivery delivery);

// What a button says: its caption without the mnemonic mark, or for a picture key the word its
// picture shows (its accessible name).
QString captionOf(const QAbstractButton *b);

} // namespace touchinput
