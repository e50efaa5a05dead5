/*
 * Fetches a release over HTTP and hands it to the swap. run() takes the folder lock and lets
 * recovery settle any interrupted swap. It then reads the version file, streams the checksum list
 * into memory and parses it with parseManifest. Next it downloads each listed file into the
 * staging folder while hashing it, and only when every hash matches does it call swapIn with the
 * version text. Each refusal goes through refuse(), which logs it to update.log and fills why; one
 * Inet object serves every request of a run.
 */
#include "core/updater.h"
#include "core/updater_swap.h"

#include "core/installation.h"
#include "platform/http/inet.h"
#include "platform/system/process.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Updater {

namespace {

// Always returns false, so callers can return its result directly; the log gets the text even when
// why is null.
bool refuse(QString *why, const QString &text)
{
    logLine(QStringLiteral("refused: ") + text);
    if (why)
        *why = text;
    return false;
}

enum class Fetched { Ok, Failed, TooLarge };

// Streams the body at url into `take`, piece by piece: Failed when the answer is not a success,
// breaks off, times out or `take` refuses a piece; TooLarge past `limit` bytes (announced or
// received).
Fetched fetch(Inet &inet, const QString &url, qint64 limit, const std::function<bool(const QByteArray &)> &take)
{
    inet.setURL(url);
    inet.Execute();
    inet.Wait();
    // Every exit goes through done, so the request is cancelled whatever the result, including
    // after a complete body.
    const auto done = [&inet](Fetched result) {
        inet.Cancel();
        return result;
    };
    // Only a 2xx status counts, so the body of an error page never reaches take.
    if (inet.Failed() || !inet.StatusCode().startsWith(QLatin1Char('2')))
        return done(Fetched::Failed);
    // A body with no Content-Length, or a wrong one, is still bounded by the running total below.
    const auto length = parseDecimal32(inet.GetHeader(QStringLiteral("Content-Length")));
    if (length && *length > limit)
        return done(Fetched::TooLarge);
    qint64 total = 0;
    for (;;) {
        const auto piece = inet.GetChunk(64 * 1024);
        if (!piece)
            return done(Fetched::Failed);
        // The total is checked before take sees the piece, so no byte beyond limit reaches the
        // file or the list buffer.
        total += piece->size();
        if (total > limit)
            return done(Fetched::TooLarge);
        if (!take(*piece))
            return done(Fetched::Failed);
        // The loop ends only on a complete body, a broken transfer, a refused piece or the limit.
        if (inet.BodyComplete())
            return done(Fetched::Ok);
    }
}

// Downloads url into target, synced to the disk; the hex SHA-256, or empty optional when the
// download fails or passes the size limit.
std::optional<QByteArray> fetchFile(Inet &inet, const QString &url, const QString &target)
{
    // Parent folders are made first because a release path may be nested, such as "lib/x.so".
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash is fed the same bytes that are written, so it describes what went to disk without a
    // second read.
    const Fetched got = fetch(inet, url, FileLimit, [&](const QByteArray &piece) {
        hash.addData(piece);
        return out.write(piece) == piece.size();
    });
    // The file is synced before its hash is returned, so a checked file's contents survive a power
    // cut before the swap relies on them.
    if (got != Fetched::Ok || !out.flush() || !syncFile(out.handle()))
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace

QString logPath()
{
    return platform::programPath(QStringLiteral("update.log"));
}

void logLine(const QString &text)
{
    QFile f(logPath());
    // A log that cannot be opened is ignored, so logging never stops an update.
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + QLatin1Char('\n')).toUtf8());
}

bool isSafePath(const QString &path)
{
    // The whole text is checked first: absolute paths, backslashes, a drive colon and NUL
    // characters are refused outright.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // Empty parts also catch "a//b" and a trailing "/".
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    // The first part may not be a working folder, the journal or the temp file, so a release
    // cannot overwrite the updater's own state; the log is blocked only at the top level.
    if (parts.first() == kNewFolder || parts.first() == kOldFolder || parts.first() == kJournalFile
        || parts.first() == kTempFile || path == QLatin1String("update.log"))
        return false;
    return true;
}

std::optional<QList<Entry>> parseManifest(const QByteArray &text, QString *why)
{
    QList<Entry> entries;
    QSet<QString> seen;
    int number = 0;
    // Blank lines are counted too, so the number in a message matches the line of the file.
    for (QByteArray line : text.split('\n')) {
        ++number;
        // Lists with CRLF line ends are accepted by dropping the carriage return.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // "<hex>  <path>" (text mode) or "<hex> *<path>" (binary mode).
        const QByteArray hex = line.left(64).toLower();
        // Lowercased before the check, so an upper-case list still matches the lower-case hex that
        // fetchFile returns.
        bool hexOk = hex.size() == 64;
        for (char c : hex)
            hexOk = hexOk && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        // Bytes 64 and 65 are the separator; the path is everything after them, spaces included,
        // so "a b.txt" stays one name.
        const QByteArray sep = line.mid(64, 2);
        const QString path = QString::fromUtf8(line.mid(66));
        if (!hexOk || (sep != "  " && sep != " *")) {
            if (why)
                *why = QStringLiteral("line %1 of the checksum list is malformed").arg(number);
            return std::nullopt;
        }
        if (!isSafePath(path)) {
            if (why)
                *why = QStringLiteral("line %1 names a path outside the program folder: %2").arg(number).arg(path);
            return std::nullopt;
        }
        // A duplicate is refused rather than ignored; the journal built from this list refuses
        // duplicates as well.
        if (seen.contains(path)) {
            if (why)
                *why = QStringLiteral("line %1 names %2 a second time").arg(number).arg(path);
            return std::nullopt;
        }
        seen.insert(path);
        entries.append({hex, path});
    }
    // An empty or blank answer is refused instead of being installed as a release of no files.
    if (entries.isEmpty()) {
        if (why)
            *why = QStringLiteral("the checksum list names no file");
        return std::nullopt;
    }
    return entries;
}

namespace {

// Logs what a recovery did; false when it could not bring the folder back to one release.
bool recoverAndLog(const QString &folder, QString *why)
{
    QString reason;
    // Nothing logs nothing; a completed or rolled-back swap is logged and still lets the caller go
    // on.
    switch (recoverLocked(folder, &reason)) {
    case Recovery::Nothing:
        return true;
    case Recovery::Completed:
        logLine(QStringLiteral("an interrupted update was completed"));
        return true;
    case Recovery::RolledBack:
        logLine(QStringLiteral("an interrupted update was rolled back to the release before"));
        return true;
    case Recovery::Failed:
        break;
    }
    // On Failed, recoverLocked's reason goes into why and the log.
    return refuse(why, reason);
}

} // namespace

bool recoverAtStart(QString *why)
{
    FolderLock lock;
    // The lock fails when another process holds it or when the folder cannot be opened; recovery
    // is then left alone.
    if (!lock.take(platform::programFolder()))
        return true;   // an updater is at work (or there is no folder): nothing of ours to mend
    return recoverAndLog(platform::programFolder(), why);
}

bool run(QString *why)
{
    const Installation::Values inst = Installation::read();
    const QString folder = platform::programFolder();
    const QString newDir = folder + QLatin1Char('/') + kNewFolder;
    // Logged before the lock is taken, so even a refused run leaves a line naming the server.
    logLine(QStringLiteral("update from ") + inst.webServer);

    FolderLock lock;
    // This FolderLock holds the folder until run() returns, across the downloads and the swap.
    if (!lock.take(folder))
        return refuse(why, QStringLiteral("another update is running in ") + folder);
    // Before anything else: a swap that a cut left unfinished. Until the folder is one release
    // again nothing may be downloaded or removed.
    if (!recoverAndLog(folder, why))
        return false;

    Inet inet;
    // Both limits are set once and apply to every request made below with this inet.
    inet.setTimeoutMs(10000);
    inet.setDeadlineMs(30 * 60 * 1000);

    const auto version = inet.OpenURL(Installation::webAddress(inst, QStringLiteral("/NORVA/Report_NORVA_version.txt")));
    // An empty or whitespace-only version is refused, since this exact text becomes the local
    // version file.
    if (!version || !inet.OpenURLStatus().startsWith(QLatin1Char('2')) || version->trimmed().isEmpty())
        return refuse(why, QStringLiteral("the version file cannot be read from the web server"));
    QByteArray manifestText;
    // The list is gathered in memory and capped at ListLimit; the callback never refuses a piece.
    switch (fetch(inet, Installation::webAddress(inst, QStringLiteral("/NORVA/Report_NORVA_release.sha256")), ListLimit,
                  [&](const QByteArray &piece) { manifestText += piece; return true; })) {
    case Fetched::Ok:
        break;
    case Fetched::TooLarge:
        return refuse(why, QStringLiteral("the release's checksum list is larger than %1 bytes, the most the updater reads").arg(ListLimit));
    case Fetched::Failed:
        return refuse(why, QStringLiteral("the release's checksum list cannot be read from the web server"));
    }
    QString reason;
    const auto entries = parseManifest(manifestText, &reason);
    if (!entries)
        return refuse(why, reason);

    // Download and check everything before the installation is touched.
    if (!QDir().mkpath(newDir))
        return refuse(why, QStringLiteral("cannot create ") + newDir);
    for (const Entry &e : *entries) {
        // Each file goes under the staging folder at its own relative path, where placesOf in the
        // swap expects it.
        const auto got = fetchFile(inet, Installation::webAddress(inst, QStringLiteral("/NORVA/release/") + e.path), newDir + QLatin1Char('/') + e.path);
        if (!got) {
            // Any failure drops the whole staging folder, so no partly checked release is left
            // behind.
            QDir(newDir).removeRecursively();
            return refuse(why, QStringLiteral("download of %1 failed").arg(e.path));
        }
        // Both sides are lower-case hex, so a plain byte comparison is enough.
        if (*got != e.sha256) {
            QDir(newDir).removeRecursively();
            return refuse(why, QStringLiteral("%1 does not match its SHA-256 (expected %2, got %3)")
                                   .arg(e.path, QString::fromLatin1(e.sha256), QString::fromLatin1(*got)));
        }
        logLine(QStringLiteral("checked ") + e.path);
    }

    // The swap; the version file is written last, so until then a start-up finds the old
    // version and hands over again.
    if (!swapIn(folder, *entries, *version, &reason))
        return refuse(why, reason);
    // The log shows the trimmed version, while swapIn is given the text as it arrived.
    logLine(QStringLiteral("installed version ") + QString::fromUtf8(version->trimmed()));
    return true;
}

} // namespace Updater
