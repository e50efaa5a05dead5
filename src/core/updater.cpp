#include "core/updater.h"

#include "core/installation.h"
#include "platform/http/inet.h"
#include "platform/system/process.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace Updater {

namespace {

const QString kNewFolder = QStringLiteral(".update-new");
const QString kOldFolder = QStringLiteral(".update-old");
const QString kVersionFile = QStringLiteral("Report_NORVA_version.txt");

void logLine(const QString &text)
{
    QFile f(logPath());
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text + QLatin1Char('\n')).toUtf8());
}

bool refuse(QString *why, const QString &text)
{
    logLine(QStringLiteral("refused: ") + text);
    if (why)
        *why = text;
    return false;
}

// A small text of the web server (a success answer only).
std::optional<QByteArray> fetchText(Inet &inet, const QString &url)
{
    const auto body = inet.OpenURL(url);
    if (!body || !inet.OpenURLStatus().startsWith(QLatin1Char('2')))
        return std::nullopt;
    return body;
}

// Downloads url into target, hashing as it goes; the hex SHA-256, or empty optional when the
// answer is not a success, breaks off, times out or passes the size limit.
std::optional<QByteArray> fetchFile(Inet &inet, const QString &url, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    inet.setURL(url);
    inet.Execute();
    inet.Wait();
    if (inet.Failed() || !inet.StatusCode().startsWith(QLatin1Char('2'))) {
        inet.Cancel();
        return std::nullopt;
    }
    const auto length = parseDecimal32(inet.GetHeader(QStringLiteral("Content-Length")));
    if (length && *length > FileLimit) {
        inet.Cancel();
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 total = 0;
    for (;;) {
        const auto piece = inet.GetChunk(64 * 1024);
        if (!piece || out.write(*piece) != piece->size()) {
            inet.Cancel();
            return std::nullopt;
        }
        total += piece->size();
        if (total > FileLimit) {
            inet.Cancel();
            return std::nullopt;
        }
        hash.addData(*piece);
        if (inet.BodyComplete())
            break;
    }
    inet.Cancel();
    if (!out.flush())
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace

QString logPath()
{
    return platform::programPath(QStringLiteral("update.log"));
}

bool isSafePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    if (parts.first() == kNewFolder || parts.first() == kOldFolder || path == QLatin1String("update.log"))
        return false;
    return true;
}

std::optional<QList<Entry>> parseManifest(const QByteArray &text, QString *why)
{
    QList<Entry> entries;
    QSet<QString> seen;
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // "<hex>  <path>" (text mode) or "<hex> *<path>" (binary mode).
        const QByteArray hex = line.left(64).toLower();
        bool hexOk = hex.size() == 64;
        for (char c : hex)
            hexOk = hexOk && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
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
        if (seen.contains(path)) {
            if (why)
                *why = QStringLiteral("line %1 names %2 a second time").arg(number).arg(path);
            return std::nullopt;
        }
        seen.insert(path);
        entries.append({hex, path});
    }
    if (entries.isEmpty()) {
        if (why)
            *why = QStringLiteral("the checksum list names no file");
        return std::nullopt;
    }
    return entries;
}

bool run(QString *why)
{
    const Installation::Values inst = Installation::read();
    const QString folder = platform::programFolder();
    const QString newDir = folder + QLatin1Char('/') + kNewFolder;
    const QString oldDir = folder + QLatin1Char('/') + kOldFolder;
    logLine(QStringLiteral("update from ") + inst.webServer);

    Inet inet;
    inet.setTimeoutMs(10000);
    inet.setDeadlineMs(30 * 60 * 1000);

    const auto version = fetchText(inet, Installation::webAddress(inst, QStringLiteral("/NORVA/Report_NORVA_version.txt")));
    if (!version || version->trimmed().isEmpty())
        return refuse(why, QStringLiteral("the version file cannot be read from the web server"));
    const auto manifestText = fetchText(inet, Installation::webAddress(inst, QStringLiteral("/NORVA/Report_NORVA_release.sha256")));
    if (!manifestText)
        return refuse(why, QStringLiteral("the release's checksum list cannot be read from the web server"));
    QString reason;
    const auto entries = parseManifest(*manifestText, &reason);
    if (!entries)
        return refuse(why, reason);

    // Download and check everything before the installation is touched.
    QDir(newDir).removeRecursively();
    QDir(oldDir).removeRecursively();
    if (!QDir().mkpath(newDir))
        return refuse(why, QStringLiteral("cannot create ") + newDir);
    for (const Entry &e : *entries) {
        const auto got = fetchFile(inet, Installation::webAddress(inst, QStringLiteral("/NORVA/release/") + e.path), newDir + QLatin1Char('/') + e.path);
        if (!got) {
            QDir(newDir).removeRecursively();
            return refuse(why, QStringLiteral("download of %1 failed").arg(e.path));
        }
        if (*got != e.sha256) {
            QDir(newDir).removeRecursively();
            return refuse(why, QStringLiteral("%1 does not match its SHA-256 (expected %2, got %3)")
                                   .arg(e.path, QString::fromLatin1(e.sha256), QString::fromLatin1(*got)));
        }
        logLine(QStringLiteral("checked ") + e.path);
    }

    // Rename into place; every step is undone in reverse when one fails.
    struct Done { QString path; bool hadOld; };
    QList<Done> done;
    auto rollBack = [&] {
        for (qsizetype i = done.size() - 1; i >= 0; --i) {
            const QString dest = folder + QLatin1Char('/') + done[i].path;
            QFile::remove(dest);
            if (done[i].hadOld)
                QFile::rename(oldDir + QLatin1Char('/') + done[i].path, dest);
        }
    };
    for (const Entry &e : *entries) {
        const QString dest = folder + QLatin1Char('/') + e.path;
        const QString staged = newDir + QLatin1Char('/') + e.path;
        const QString kept = oldDir + QLatin1Char('/') + e.path;
        const bool hadOld = QFileInfo::exists(dest);
        QDir().mkpath(QFileInfo(dest).absolutePath());
        if (hadOld) {
            // A program keeps its right to run.
            QFile::setPermissions(staged, QFile::permissions(dest));
            QDir().mkpath(QFileInfo(kept).absolutePath());
            if (!QFile::rename(dest, kept)) {
                rollBack();
                QDir(newDir).removeRecursively();
                return refuse(why, QStringLiteral("cannot move aside ") + e.path);
            }
        }
        if (!QFile::rename(staged, dest)) {
            if (hadOld)
                QFile::rename(kept, dest);
            rollBack();
            QDir(newDir).removeRecursively();
            return refuse(why, QStringLiteral("cannot put in place ") + e.path);
        }
        done.append({e.path, hadOld});
    }

    // The version file last: until here a start-up finds the old version and tries again.
    QSaveFile vf(platform::programPath(kVersionFile));
    if (!vf.open(QIODevice::WriteOnly) || vf.write(*version) != version->size() || !vf.commit()) {
        rollBack();
        QDir(newDir).removeRecursively();
        return refuse(why, QStringLiteral("cannot write the version file"));
    }
    QDir(newDir).removeRecursively();
    QDir(oldDir).removeRecursively();
    logLine(QStringLiteral("installed version ") + QString::fromUtf8(version->trimmed()));
    return true;
}

} // namespace Updater
