#pragma once

#include "platform/db/connection.h"
#include "printers.h"

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A fresh folder of embedded databases for one test. `create(name)` makes an empty database
// file, optionally loading the plant schema; `connectionText(name)` is the text a Connection
// opens it with.
class TempPlant
{
public:
    TempPlant();
    QString folder() const { return m_dir.path(); }
    void create(const QString &name, bool withSchema = false);
    // The plant schema and the demo plant, its terminal equipment on `terminalIp`.
    void createDemo(const QString &name, const QString &terminalIp);
    QString connectionText(const QString &name) const;
    // Runs statements on a database directly, for fixtures (SQLite dialect, not translated).
    void exec(const QString &name, const QString &sql);

private:
    QTemporaryDir m_dir;
};

QString sourceDir();   // the repository checkout

// Runs statements directly on database `name` of a folder of embedded databases, with the
// folder's tempdb attached, for fixtures (SQLite dialect, not translated).
void execIn(const QString &folder, const QString &name, const QString &sql);

} // namespace testing_support
