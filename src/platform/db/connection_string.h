#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {

// An ODBC connection text as key/value pairs. Keys are matched without regard to case or
// surrounding blanks ("; database =" names DATABASE); a value may be braced ("{a;b}}c}").
class ConnectionString
{
public:
    static ConnectionString parse(const QString &text);

    QString value(const QString &key) const;   // "" when absent
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    QString toString() const;                  // values quoted where they need it

    // Quotes a value for a connection text so that ";", "}" or "=" inside it stay part of it.
    static QString quote(const QString &value);

private:
    QList<QPair<QString, QString>> m_pairs;
};

} // namespace db
