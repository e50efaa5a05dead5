#pragma once

#include <QString>

namespace operatorscript {

// Plays an operator's steps against the running client, as a finger on the panel would, for the
// end-to-end tests. `file` holds the steps, one a line:
//   click <name>          presses and releases the pointer on the middle of the shown button whose
//                         objectName or caption is <name>; while a modal window is open only its
//                         buttons can be reached, and a button whose middle lies off the display
//                         cannot be pressed
//   type <name> <text>    types <text> into the shown text box named <name>
//   close <window>        closes the shown window named <window> as its close box does
//   windows <file>        writes the names of the shown windows into <file>, one a line
//   shot <file>           saves what the display shows
// Each step waits until it can be done (up to 10 s) and a short while after it, so that what it
// set off has run. A step that cannot be done is reported on stderr with its line and the rest of
// the script is dropped; the program itself runs on either way.
void play(const QString &file);

} // namespace operatorscript
