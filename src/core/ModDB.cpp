#include "core/ModDB.h"

#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"

#include "platform/db/connection_string.h"

#include <QCoreApplication>

#include <functional>

namespace ModDB {

namespace {

bool g_lastFailed = false;
db::Connection *g_numbered = nullptr;   // the connection of an active NumberedSave
bool g_numberedBegun = false;           // it holds a transaction the next list joins
bool g_numberedQuiet = true;            // its list's failure is logged without a box

QString appTitle()
{
    return QStringLiteral("Report_NORVA");
}

// Shows the wait pointer for the life of one procedure and restores it on every way out.
struct WaitPointer
{
    WaitPointer() { forms::setWaitCursor(true); }
    ~WaitPointer() { forms::setWaitCursor(false); }
};

void reconnectIfClosed(db::Connection &conn)
{
    if (conn.State() == db::adStateClosed)
        gfDBConnect();
}

// Rolls back whatever was begun; a roll-back that fails itself (nothing begun, link gone)
// must not hide the failure being reported.
void rollbackQuietly(db::Connection &conn)
{
    try {
        conn.RollbackTrans();
    } catch (const db::Error &) {
    }
}

} // namespace

void closeSharedRs()
{
    if (gGlbl_Rs.State() == db::adStateOpen)
        gGlbl_Rs.Close();
}

void openSharedRs(const QString &sql)
{
    gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
    gGlbl_Rs = db::Recordset();
    gGlbl_Rs.Open(sql, gGlbl_Conn);
    if (gGlbl_Rs.State() != db::adStateOpen)
        throw db::Error(db::errc::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

QString connectionText()
{
    using db::ConnectionString;
    // Each value is quoted where it needs it, so a ";" or "}" in a password cannot add keys.
    return QStringLiteral("DRIVER={SQL Server}") + QStringLiteral(";Server=") + ConnectionString::quote(gGlbl_IMIP)
           + QStringLiteral(";UID=") + ConnectionString::quote(gGlbl_DBUser) + QStringLiteral(";PWD=")
           + ConnectionString::quote(gGlbl_DBPwd) + QStringLiteral("; database =") + ConnectionString::quote(gGlbl_DBName)
           + QStringLiteral(";");
}

bool gfDBConnect()
{
    // A slow server keeps the screens painted, with the busy badge, while the connect and every
    // later command wait on it.
    db::setWaitPump(&forms::repaintWhileWaiting);
    forms::setWaitCursor(true);
    try {
        gGlbl_Conn = db::Connection();
        gGlbl_Conn.ConnectionTimeout = 100;
        gGlbl_Conn.CommandTimeout = 100;
        gGlbl_Conn.CursorLocation_ = db::adUseClient;
        gGlbl_Conn.ConnectionString = connectionText();
        gGlbl_Conn.Open();
        gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
    } catch (const db::Error &e) {
        forms::MsgBox(QStringLiteral("데이타베이스를 OPEN 할수 없습니다.") + QLatin1Char('\n') + QStringLiteral("CAUSE - ")
                             + e.description(),
                         forms::vbExclamation, appTitle());
        forms::setWaitCursor(false);
        gGlbl_Conn = db::Connection();
        return false;
    }
    forms::setWaitCursor(false);
    return true;
}

void gsDBReconnect()
{
    const int answer = forms::MsgBox(QStringLiteral("데이터베이스와의 접속이 끊여졌습니다.") + QLatin1Char('\n')
                                            + QStringLiteral("재시도 하시겠습니까?"),
                                        forms::vbQuestion | forms::vbRetryCancel, appTitle());
    if (answer != forms::vbRetry)
        return;
    if (gfDBConnect())
        forms::MsgBox(QStringLiteral("접속되었습니다."), forms::vbInformation, appTitle());
    else
        forms::MsgBox(QStringLiteral("접속실패!!! 전산실에 문의하여 주십시요..."), forms::vbExclamation, appTitle());
}

bool gfExecTrans(const QString &sql, db::Connection &conn, const QString &location)
{
    return gfExecBatch(QStringList{sql}, conn, location);
}

// Runs the list in one transaction. With `rows` set, a statement that affects any other number
// of rows is refused like a failure, but the operator sees nothing from here: the caller shows
// its own message and the log gets only the location.
namespace {
struct WrongCount
{
};
} // namespace

// `rows` gives the count each statement must change; a negative count is not checked.
static bool execList(const QStringList &sqls, db::Connection &conn, const QString &location,
                     const std::function<int(qsizetype)> &rows)
{
    g_lastFailed = true;
    WaitPointer wait;
    const bool numbered = g_numbered == &conn && g_numberedQuiet;
    const bool joined = g_numbered == &conn && g_numberedBegun && conn.State() == db::adStateOpen;
    g_numbered = nullptr;   // one list per numbered save
    g_numberedBegun = false;
    if (!joined)
        reconnectIfClosed(conn);
    ModFN::ErrInfo err;
    QString message;
    try {
        if (!joined)
            conn.BeginTrans();
        for (qsizetype i = 0; i < sqls.size(); ++i) {
            qint64 affected = 0;
            conn.Execute(sqls[i], &affected);
            const int must = rows ? rows(i) : -1;
            if (must >= 0 && affected != must)
                throw WrongCount();
        }
        conn.CommitTrans();
        g_lastFailed = false;
        return true;
    } catch (const db::Error &e) {
        err = ModFN::ErrInfo(e);
        message = err.Description;
    } catch (const WrongCount &) {
        // the wrong count: error number 0 and no message
    }
    rollbackQuietly(conn);
    forms::setWaitCursor(false);
    ModFN::gsErrLog(err, numbered ? QString() : message, location);
    return false;
}

NumberedSave::NumberedSave(db::Connection &conn)
{
    g_numbered = &conn;
    g_numberedBegun = false;
    g_numberedQuiet = true;
    if (!conn.isEmbedded() || conn.State() != db::adStateOpen)
        return;
    try {
        conn.BeginTrans();
        g_numberedBegun = true;
    } catch (const db::Error &) {
        // Not begun (another terminal held the lock for the whole time-out): the list begins
        // its own transaction and reports what it meets.
    }
}

NumberedSave::~NumberedSave()
{
    abandonNumberedSave();
}

HeldSave::HeldSave(db::Connection &conn, const QString &location)
{
    g_numbered = &conn;
    g_numberedBegun = false;
    g_numberedQuiet = false;
    reconnectIfClosed(conn);
    if (conn.State() != db::adStateOpen)
        return;
    try {
        WaitPointer wait;
        conn.BeginTrans();
        g_numberedBegun = true;
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        ModFN::gsErrLog(err, err.Description, location);
    }
}

HeldSave::~HeldSave()
{
    abandonNumberedSave();
}

bool HeldSave::held() const
{
    return g_numbered != nullptr && g_numberedBegun;
}

void abandonNumberedSave()
{
    if (g_numbered && g_numberedBegun)
        rollbackQuietly(*g_numbered);
    g_numbered = nullptr;
    g_numberedBegun = false;
}

bool gfExecBatch(const QStringList &sqls, db::Connection &conn, const QString &location)
{
    return execList(sqls, conn, location, {});
}

bool gfExecBatchCount(const QStringList &sqls, db::Connection &conn, const QString &location, qint16 rows)
{
    return execList(sqls, conn, location, [rows](qsizetype) { return int(rows); });
}

bool gfExecBatchRows(const QStringList &sqls, const QList<int> &rows, db::Connection &conn, const QString &location)
{
    return execList(sqls, conn, location, [&rows](qsizetype i) { return i < rows.size() ? rows[i] : -1; });
}

QList<db::Value> gfGetRowArray(const QString &sql, db::Connection &conn, const QString &location)
{
    g_lastFailed = true;
    reconnectIfClosed(conn);
    QList<db::Value> row;
    try {
        gGlbl_Rs.Open(sql, conn);
        if (gGlbl_Rs.Eof()) {
            row.append(db::Value(QString()));
        } else {
            const int n = gGlbl_Rs.fieldCount();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(gGlbl_Rs.Fields(i).value());
        }
        gGlbl_Rs.Close();
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        closeSharedRs();
        ModFN::gsErrLog(err, err.Description, location);
        return {};
    }
    g_lastFailed = false;
    return row;
}

db::Value gfGetValue(const QString &sql, db::Connection &conn, const QString &location)
{
    g_lastFailed = true;
    reconnectIfClosed(conn);
    db::Value value;
    try {
        gGlbl_Rs.Open(sql, conn);
        if (gGlbl_Rs.Eof()) {
            value = db::Value(QString());
        } else {
            value = gGlbl_Rs.Fields(0).value();
            if (value.isNull())
                value = db::Value(QString());
        }
        gGlbl_Rs.Close();
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        closeSharedRs();
        ModFN::gsErrLog(err, err.Description, location);
        return db::Value();
    }
    g_lastFailed = false;
    return value;
}

bool gfExists(const QString &sql, db::Connection &conn, bool bClose, const QString &location)
{
    g_lastFailed = true;
    reconnectIfClosed(conn);
    bool found = false;
    try {
        gGlbl_Rs.Open(sql, conn);
        found = !gGlbl_Rs.Eof();
        if (bClose)
            gGlbl_Rs.Close();
    } catch (const db::Error &e) {
        const ModFN::ErrInfo err(e);
        closeSharedRs();
        ModFN::gsErrLog(err, err.Description, location);
        return false;
    }
    g_lastFailed = false;
    return found;
}

bool gfLastFailed()
{
    return g_lastFailed;
}

} // namespace ModDB
