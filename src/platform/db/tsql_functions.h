#pragma once

// The functions and the text collation of the dialect, registered on each SQLite handle.

#include "platform/db/tsql.h"

#include <string_view>

struct sqlite3;

namespace db::tsql {

void registerFunctions(sqlite3 *handle, const Deadline *deadline);

// Text order of the plant's case-insensitive collation: letter case and trailing blanks do not
// count. Returns -1, 0 or 1.
int compareText(std::string_view a, std::string_view b);

} // namespace db::tsql
