#include "platform/db/tsql.h"

#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_functions.h"
#include "platform/db/tsql_printer.h"

#include <sqlite3.h>

#include <QHash>

namespace db::tsql {

namespace {

// Translated batches by their text. The program has one thread; the cache starts over when full.
constexpr qsizetype kCacheLimit = 1024;

QHash<QString, std::shared_ptr<const Batch>> &cache()
{
    static QHash<QString, std::shared_ptr<const Batch>> c;
    return c;
}

} // namespace

std::shared_ptr<const Batch> compile(const QString &text)
{
    QHash<QString, std::shared_ptr<const Batch>> &c = cache();
    const auto hit = c.constFind(text);
    if (hit != c.constEnd())
        return hit.value();
    auto batch = std::make_shared<const Batch>(print(parse(text)));
    if (c.size() >= kCacheLimit)
        c.clear();
    c.insert(text, batch);
    return batch;
}

void install(sqlite3 *handle)
{
    // A double-quoted name that names no column must fail, not turn into a text.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    registerFunctions(handle);
}

} // namespace db::tsql
