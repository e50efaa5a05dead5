#pragma once

#include "platform/db/backend.h"
#include "platform/db/error.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {

enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };

// The database connection as the screens use ADO's: open from an ODBC connection text, a
// default database, transactions and commands. "Server=file:<folder>" opens the embedded
// databases of that folder; any other server goes to ODBC. A connection that was never opened,
// or whose link was lost, reads as closed.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;

    QString ConnectionString;
    int ConnectionTimeout = 100;
    int CommandTimeout = 100;
    CursorLocation CursorLocation_ = adUseClient;

    void Open(const QString &connectionText = {});   // throws db::Error
    void Close();
    ObjectState State() const;

    void setDefaultDatabase(const QString &name);     // throws db::Error
    QString DefaultDatabase() const;

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // Runs a command; `recordsAffected` receives the rows of its last data-changing statement.
    Result Execute(const QString &sql, qint64 *recordsAffected = nullptr);

    bool isEmbedded() const { return m_embedded; }

private:
    Backend &backend();
    void noteFailure(const Error &e);

    std::unique_ptr<Backend> m_backend;
    bool m_embedded = false;
};

// Injected faults for tests: the Nth command from now (1 = the next) fails, or loses the link.
// Commands are counted over every connection: Execute and every recordset open.
struct FaultInjection
{
    static void failCommand(int nth, long number = errc::SqlError,
                            const QString &description = QStringLiteral("Injected failure"));
    static void dropLinkAt(int nth);
    static void clear();
    static int commandsSeen();   // commands run since the last clear()

    // Called by the layer before each command; throws the injected error when due.
    static void beforeCommand(Connection &conn);
};

} // namespace db
