#include "core/ModFN.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"

#include "platform/db/error.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>

namespace ModFN {

ErrInfo::ErrInfo(const db::Error &e) : Number(e.number()), Description(e.description()) {}

bool gfOpenRs(const QString &sql, bool bDiscard)
{
    try {
        gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
        gGlbl_Rs = db::Recordset();
        gGlbl_Rs.Open(sql, gGlbl_Conn);
        if (bDiscard)
            gGlbl_Rs = db::Recordset();
    } catch (const db::Error &e) {
        const ErrInfo err(e);
        gsErrLog(err, err.Description, QString());
        return false;
    }
    return true;
}

QString errLogPath(const QDate &day)
{
    return QDir(platform::programFolder()).filePath(day.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".err"));
}

QString errLogEntry(const ErrInfo &err, const QString &message, const QString &location, const QDateTime &at)
{
    static const QString crlf = QStringLiteral("\r\n");
    QString entry;
    if (err.Number != 0) {
        entry += QLatin1Char('[') + at.toString(QStringLiteral("yyyy년MM월dd일 HH시mm분ss초")) + QLatin1Char(']') + crlf
                 + QStringLiteral("ERR NO(") + QString::number(err.Number) + QStringLiteral(") : ") + err.Description
                 + QStringLiteral("     ");
    }
    if (!location.trimmed().isEmpty()) {
        if (err.Number != 0)
            entry += crlf;
        entry += QStringLiteral("ERR LOCATION : ") + location + QStringLiteral(" / ") + message + crlf + crlf;
    }
    return entry;
}

QString timeoutMessage()
{
    return QStringLiteral("다른 단말기에서 저장하는 중이라 처리하지 못했습니다.\n잠시 후 다시 시도하여 주십시요.");
}

namespace {
quint64 g_errShown = 0;   // messages the logger has shown
}

ErrShownMark::ErrShownMark() : m_at(g_errShown) {}

bool ErrShownMark::shown() const
{
    return g_errShown != m_at;
}

void gsErrLog(const ErrInfo &err, const QString &message, const QString &location)
{
    // Each step stands on its own: none of them may keep the entry from being written.
    if (gGlbl_Rs.State() == db::adStateOpen) {
        try {
            gGlbl_Rs.Close();
        } catch (const db::Error &) {
        }
    }
    if (gGlbl_Conn.State() == db::adStateClosed)
        ModDB::gsDBReconnect();
    // A time-out on the plant's database almost always means another terminal holds the tables
    // while it saves: the operator is told so in Korean, the log keeps the driver's text too.
    const QString shown = err.Number == db::errc::Timeout && !message.isEmpty() ? timeoutMessage() : message;
    ModDB::abandonNumberedSave();
    if (!shown.isEmpty()) {
        ++g_errShown;
        forms::MsgBox(shown, forms::vbOKOnly, QStringLiteral("Report_NORVA"));
    }
    forms::setWaitCursor(false);

    gsLogEntry(err, shown, location);
}

void gsLogEntry(const ErrInfo &err, const QString &message, const QString &location)
{
    const QDateTime now = platform::Clock::now();
    QFile file(errLogPath(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // the entry is lost; nothing is shown about it
    file.write((errLogEntry(err, message, location, now) + QStringLiteral("\r\n")).toUtf8());
}

QString gfSqlQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    // A NUL (scanner or keypad junk) ends a statement's text on the embedded database, cutting the
    // literal open: it is never meaningful in a value, so it is left out.
    q.remove(QChar(0));
    return q;
}

QString gfSqlQuote(const db::Value &value)
{
    return value.isNull() ? QString() : gfSqlQuote(value.toString());
}

void gsMsgInfo(const QString &prompt)
{
    forms::MsgBox(prompt, forms::vbInformation | forms::vbOKOnly, QStringLiteral("알림"));
}

void gsImeEnglish(QWidget *control)
{
    if (!control)
        return;
    // Without an input method nothing composes Hangul; the hints keep on-screen keyboards Latin.
    control->setAttribute(Qt::WA_InputMethodEnabled, false);
    control->setInputMethodHints(control->inputMethodHints() | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText
                                 | Qt::ImhLatinOnly);
}

namespace {
ImageViewer &viewer()
{
    static ImageViewer v = nullptr;
    return v;
}
} // namespace

void setImageViewer(ImageViewer v)
{
    viewer() = v;
}

void gsShowImage(const QPixmap &picture)
{
    if (viewer())
        viewer()(picture);
}

} // namespace ModFN
