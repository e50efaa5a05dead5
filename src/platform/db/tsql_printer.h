#pragma once

// Writes the parsed statements of one batch as SQLite statements.

#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"

namespace db::tsql {

Batch print(const Parsed &statements);
// The same with each literal of the text printed as its mark (tsql_shape.h), the rest as print();
// `pinned` receives the literals whose values the translation depends on beyond printing them.
Batch printMarked(const Parsed &statements, std::vector<int> &pinned);

// Whether a floating literal ("1e400") is within the range of a float.
bool isFloatInRange(QStringView digits);
// Whether a literal of digits is of SQL Server's int type (up to 2147483647); a longer one is a
// decimal.
bool isIntLiteral(QStringView digits);

// CONVERT styles of a date value that the dialect formats.
bool isDateStyle(int style);
// The canonical name of a DATEDIFF / DATEADD / DATEPART part ("mi" -> "minute"); empty when unknown.
QString datePartName(QStringView word);

} // namespace db::tsql
