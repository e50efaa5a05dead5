#include "platform/db/tsql.h"

#include <sqlite3.h>

#include <QHash>

namespace db::tsql {

namespace {

// Text comparison of a case-insensitive SQL Server collation: letter case and trailing blanks
// do not count.
int compareText(void *, int len1, const void *p1, int len2, const void *p2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(p1), len1);
    const QString b = QString::fromUtf8(static_cast<const char *>(p2), len2);
    qsizetype n1 = a.size(), n2 = b.size();
    while (n1 > 0 && a[n1 - 1] == QLatin1Char(' '))
        --n1;
    while (n2 > 0 && b[n2 - 1] == QLatin1Char(' '))
        --n2;
    return QStringView(a).left(n1).compare(QStringView(b).left(n2), Qt::CaseInsensitive);
}

} // namespace

std::shared_ptr<const Batch> compile(const QString &text)
{
    // Pass-through until the statement translator lands.
    auto batch = std::make_shared<Batch>();
    batch->statements.push_back(text.toStdString());
    return batch;
}

void install(sqlite3 *handle)
{
    sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF8, nullptr, compareText, nullptr);
}

} // namespace db::tsql
