#pragma once

#include "platform/db/value.h"

#include <QString>

class QPixmap;
class QWidget;

namespace db {
class Error;
}

namespace ModFN {

// The failure a caller reports to the logger: its number and description as they were when
// it failed. Number 0 means "no error".
struct ErrInfo
{
    long Number = 0;
    QString Description;

    ErrInfo() = default;
    ErrInfo(long number, const QString &description) : Number(number), Description(description) {}
    ErrInfo(const db::Error &e);
};

// Opens the shared recordset on a query after making gGlbl_DBName the default database.
bool gfOpenRs(const QString &sql, bool bDiscard = false);

// The logger: closes the shared recordset, offers a reconnect when the connection is closed,
// shows the message, and appends an entry to the month's log file in the program folder.
void gsErrLog(const ErrInfo &err, const QString &message, const QString &location);
// What the logger shows for a query time-out instead of the driver's text.
QString timeoutMessage();

// Notes, when made, how many messages the logger has shown; `shown()` tells whether it has shown
// one since. A command that failed adds a message of its own only when the logger showed none
// (a statement list refused for a wrong row count, a numbered save), so that the operator reads
// one message for one failure.
class ErrShownMark
{
public:
    ErrShownMark();
    bool shown() const;

private:
    quint64 m_at;
};

// Appends one entry to the month's log file and nothing else: no box, no reconnect question.
// The logger's last step, also used where a screen notes something the operator need not see.
void gsLogEntry(const ErrInfo &err, const QString &message, const QString &location);

// The text of one log entry (without the line end the file adds).
QString errLogEntry(const ErrInfo &err, const QString &message, const QString &location, const QDateTime &at);
QString errLogPath(const QDate &day);

// A value ready to stand between the apostrophes of a SQL literal: Null reads "", every
// apostrophe is doubled, and a NUL is left out.
QString gfSqlQuote(const db::Value &value);
QString gfSqlQuote(const QString &text);

// An information box titled "알림".
void gsMsgInfo(const QString &prompt);

// Switches a text box to Latin letters and digits: no Hangul composition, Latin input hints.
void gsImeEnglish(QWidget *control);

// Shows a picture in the picture viewer, 10000 x 10000 twips at 1000, 1000, modeless. The
// viewer belongs to the touch screens, which register it here.
void gsShowImage(const QPixmap &picture);
using ImageViewer = void (*)(const QPixmap &picture);
void setImageViewer(ImageViewer viewer);

} // namespace ModFN
