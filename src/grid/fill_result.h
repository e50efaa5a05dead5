#pragma once

namespace db {
class Result;
}
namespace spread {
class fpSpread;
}

namespace grid {

// Writes a whole query result into the grid from row 1, field n into column n (fields beyond
// the last column are left out); each cell keeps what a Value write of the field's text would
// keep in its column, and a Null field leaves an empty cell as an empty text does.
void fillFromResult(spread::fpSpread &s, const db::Result &result);

} // namespace grid
