#pragma once

// The SQL Server dialect on the embedded database: statements arrive as SQL Server text and are
// compiled into SQLite statements; functions and collations SQLite lacks are registered on each
// database handle.

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace db::tsql {

// Name of the collation that text columns use: letter case and trailing blanks are ignored, as
// a plant database's case-insensitive collation does.
inline constexpr const char *kTextCollation = "SQLSERVER_CI";

// One batch compiled for SQLite. Without a condition the statements run in order. With one
// (IF ... ELSE), `condition` is a query yielding one value: true runs `statements`, false runs
// `elseStatements`.
struct Batch
{
    std::string condition;
    std::vector<std::string> statements;
    std::vector<std::string> elseStatements;
};

// Compiles one batch of SQL Server text; translated batches are cached by their text. What the
// translator does not know is refused with a db::Error naming the construct and its position.
std::shared_ptr<const Batch> compile(const QString &text);

// The moment by which a statement must have ended (the command time-out).
using Deadline = std::chrono::steady_clock::time_point;

// Registers the functions and collations of the dialect on a freshly opened handle. With a
// deadline (which the caller keeps for the handle's life), a function that works long on one
// value fails with SQLITE_INTERRUPT once it has passed, as the progress handler ends the
// statement between its steps.
void install(sqlite3 *handle, const Deadline *deadline = nullptr);

} // namespace db::tsql
