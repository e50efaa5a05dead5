#pragma once

#include "temp_plant.h"

namespace testing_support {

// Points the program's shared connection at a database of a fresh embedded plant, with the
// program folder (where the monthly log goes) in the plant's folder, and opens it. Returns
// whether the connect succeeded.
bool openShared(const TempPlant &plant, const QString &database = QStringLiteral("MES_NORVA"));

// Closes the shared connection and recordset and clears injected faults.
void closeShared();

} // namespace testing_support
