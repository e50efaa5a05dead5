#pragma once

// Writes the parsed statements of one batch as SQLite statements.

#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"

namespace db::tsql {

Batch print(const std::vector<ast::Statement> &statements);

// CONVERT styles of a date value that the dialect formats.
bool isDateStyle(int style);
// The canonical name of a DATEDIFF / DATEADD / DATEPART part ("mi" -> "minute"); empty when unknown.
QString datePartName(const QString &word);

} // namespace db::tsql
