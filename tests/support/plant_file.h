#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace testing_support {

// Direct reading of one embedded plant database file, with the text collation and the
// attached "tempdb" that every connection has: for checks in plain SQLite SQL.
class PlantFile
{
public:
    PlantFile(const QString &folder, const QString &name);
    ~PlantFile();
    PlantFile(const PlantFile &) = delete;
    PlantFile &operator=(const PlantFile &) = delete;

    // Runs statements; returns SQLite's message on failure, "" on success.
    QString run(const QString &sql);
    // All rows of a query, every value as text (NULL as a null QString).
    std::vector<QStringList> rows(const QString &sql);
    // First value of the first row ("" without a row).
    QString value(const QString &sql);
    long long number(const QString &sql) { return value(sql).toLongLong(); }

private:
    sqlite3 *m_db = nullptr;
};

// Text of a file of the repository's db folder.
QString dbFile(const QString &fileName);

} // namespace testing_support
