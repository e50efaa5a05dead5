#pragma once

#include <QString>

namespace db {
class Error;
}

namespace grid {

// The way out of a failed fill from a query: the shared recordset starts afresh, the wait
// pointer goes back to the default, a lost link is opened again, and the failure is shown and
// logged with `caption` as the location.
void reportFillFailure(const db::Error &e, const QString &caption);

} // namespace grid
