#pragma once

#include <QString>

namespace platform {

// The program folder: where the settings file, the monthly error logs, the version file and
// the updater live. It is the folder of the executable unless a test or the demo sets another.
QString programFolder();
void setProgramFolder(const QString &folder);   // empty restores the executable's folder

} // namespace platform
