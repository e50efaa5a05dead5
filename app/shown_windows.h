#pragma once

// What the display shows, for the demo run's screenshot and the end-to-end tests.

#include <QString>

namespace client {

// Writes the names of the shown windows into `file`, one a line (a message box marked
// " (message box)"), whole or not at all.
void writeShownWindows(const QString &file);

// Saves what the primary display shows as a picture.
void saveScreenshot(const QString &file);

} // namespace client
