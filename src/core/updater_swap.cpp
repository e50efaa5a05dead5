/*
 * Moves a downloaded release into the program folder so that a power cut leaves one release or the
 * other. swapIn records the plan in a journal (the two versions, the folders to create, and each
 * file with whether it replaces one) and writes it durably. complete() then renames each staged
 * file into place after moving the old one aside, and on failure rollBack() reverses those
 * renames. recoverLocked reads a journal left by a cut run and completes or rolls back, judged by
 * which copies are staged, installed or kept and by their checksums. finish() settles the version
 * file and removes the journal last; removeLeftovers clears the working folders.
 */
#include "core/updater_swap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace Updater {

namespace {

// First line of every journal; parseJournal refuses any other, so an unrelated file of that name
// is never acted on.
const QByteArray kJournalHeader = "norva-update-journal 1";

// A function-local static, so the watcher exists before the first step and setStepWatcher can
// replace it at any time.
std::function<void(int, const QString &)> &stepWatcher()
{
    static std::function<void(int, const QString &)> watcher;
    return watcher;
}

void step(const QString &what)
{
    // Counts every step of the process from 1, across swaps and recoveries, whether or not a
    // watcher is set.
    static int count = 0;
    ++count;
    if (stepWatcher())
        stepWatcher()(count, what);
}

QString at(const QString &folder, const QString &relative)
{
    return folder + QLatin1Char('/') + relative;
}

// A file or a link (even a dangling one) of that name.
bool present(const QString &path)
{
    // exists() follows links, so a dangling link reads as absent there; isSymLink catches it, and
    // rename can still move it.
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// One atomic rename, replacing what `to` names.
bool move(const QString &from, const QString &to)
{
    // rename replaces an existing target in one step but cannot cross file systems; the staged and
    // kept copies lie under the same folder.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFolder(const QString &dir)
{
    // The directory is opened read-only so that fsync can make the renames and removals in it
    // durable.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Replaces `target` (a file directly in `folder`) with `bytes` all at once: written beside it,
// synced, renamed over it, and the folder synced.
bool writeDurably(const QString &folder, const QString &target, const QByteArray &bytes)
{
    // The temp file sits in the same folder as the target, so the rename stays within one file
    // system.
    const QString temp = at(folder, kTempFile);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = f.write(bytes) == bytes.size() && f.flush() && syncFile(f.handle());
    f.close();
    // On any failure the temp file is removed and the target keeps its old contents.
    if (!written || !move(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    // Syncing the folder makes the rename itself survive a power cut.
    return syncFolder(folder);
}

bool removeDurably(const QString &folder, const QString &target)
{
    // A missing target counts as removed; the folder is synced either way.
    if (present(target) && !QFile::remove(target))
        return false;
    return syncFolder(folder);
}

std::optional<QByteArray> sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read error gives no hash rather than the hash of a partial read.
    if (!hash.addData(&f))
        return std::nullopt;
    return hash.result().toHex();
}

bool holds(const QString &path, const QByteArray &sha256)
{
    // A missing or unreadable file never holds a hash.
    const auto got = sha256Of(path);
    return got && *got == sha256;
}

struct Places
{
    // installed is the live path, staged the copy under the new-release folder, kept the old copy
    // moved aside under the old-release folder.
    QString installed, staged, kept;
};

Places placesOf(const QString &folder, const SwapFile &f)
{
    // For "lib/a.so" this gives folder/lib/a.so, folder/kNewFolder/lib/a.so and
    // folder/kOldFolder/lib/a.so.
    return {at(folder, f.path), at(folder, kNewFolder + QLatin1Char('/') + f.path), at(folder, kOldFolder + QLatin1Char('/') + f.path)};
}

// Every folder a rename of the swap wrote into, for syncing before the journal goes.
QStringList touchedFolders(const QString &folder, const Journal &j)
{
    QSet<QString> seen;
    QStringList out;
    auto add = [&](const QString &dir) {
        if (!seen.contains(dir)) {
            seen.insert(dir);
            out << dir;
        }
    };
    // The program folder itself is always included, since the journal, temp and version files live
    // in it.
    add(folder);
    for (const QString &d : j.createdFolders)
        add(QFileInfo(at(folder, d)).absolutePath());
    for (const SwapFile &f : j.files) {
        const Places p = placesOf(folder, f);
        add(QFileInfo(p.installed).absolutePath());
        add(QFileInfo(p.staged).absolutePath());
        // Only a replacing file had its old copy moved into the kept folder.
        if (f.replaces)
            add(QFileInfo(p.kept).absolutePath());
    }
    return out;
}

bool syncAll(const QStringList &dirs)
{
    bool ok = true;
    for (const QString &d : dirs)
        if (QFileInfo(d).isDir())
            ok = syncFolder(d) && ok;
    return ok;
}

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// The journal goes last: until then a start finds it and finishes the same way.
bool finish(const QString &folder, const Journal &j, const std::optional<QByteArray> &version, QString *why)
{
    // Every rename must be durable before the version file changes, or a cut could leave the new
    // version named over old files.
    if (!syncAll(touchedFolders(folder, j)))
        return fail(why, QStringLiteral("cannot sync the program folder"));
    step(QStringLiteral("version file"));
    const QString versionPath = at(folder, kVersionFile);
    // Completing writes the new version; rolling back writes the old one, or removes the file when
    // there was none.
    if (version ? !writeDurably(folder, versionPath, *version) : !removeDurably(folder, versionPath))
        return fail(why, QStringLiteral("cannot write the version file"));
    step(QStringLiteral("journal removed"));
    // While the journal exists the next start repeats recovery, so removing it is what makes the
    // outcome final.
    if (!removeDurably(folder, at(folder, kJournalFile)))
        return fail(why, QStringLiteral("cannot remove the journal"));
    return true;
}

// Forward, from wherever the swap stands: each file not yet in place is put there, the one it
// replaces kept aside first.
bool complete(const QString &folder, const Journal &j, QString *why)
{
    for (const SwapFile &f : j.files) {
        const Places p = placesOf(folder, f);
        // A file whose staged copy is gone was placed already, which lets complete() be repeated
        // after a cut.
        if (!present(p.staged))
            continue;   // already in place
        // The old file is moved aside before the new one is placed, so it is never lost between
        // the two renames.
        if (f.replaces && present(p.installed)) {
            QDir().mkpath(QFileInfo(p.kept).absolutePath());
            step(QStringLiteral("keep ") + f.path);
            if (!move(p.installed, p.kept))
                return fail(why, QStringLiteral("cannot move aside ") + f.path);
        }
        // Parent folders of new paths are made when needed; the journal lists them so that a
        // rollback can remove them.
        QDir().mkpath(QFileInfo(p.installed).absolutePath());
        step(QStringLiteral("place ") + f.path);
        if (!move(p.staged, p.installed))
            return fail(why, QStringLiteral("cannot put in place ") + f.path);
    }
    return finish(folder, j, j.newVersion, why);
}

// Whether completing can end in exactly the new release: every new file is still staged or
// already in place, with its checksum, and no kept copy would be overwritten.
bool canComplete(const QString &folder, const Journal &j)
{
    for (const SwapFile &f : j.files) {
        const Places p = placesOf(folder, f);
        if (present(p.staged)) {
            // Also false when an installed file and a kept copy both exist beside a staged one,
            // since moving aside would then replace the kept old file.
            if (!holds(p.staged, f.sha256) || (f.replaces && present(p.installed) && present(p.kept)))
                return false;
        } else if (!holds(p.installed, f.sha256)) {
            return false;
        }
    }
    return true;
}

// Whether rolling back can end in exactly the release before: every replaced file is still
// installed or kept aside.
bool canRollBack(const QString &folder, const Journal &j)
{
    for (const SwapFile &f : j.files) {
        const Places p = placesOf(folder, f);
        // A replaced file that is neither in place nor kept means the release before cannot be
        // rebuilt.
        if (f.replaces && !present(p.installed) && !present(p.kept))
            return false;
    }
    return true;
}

// Backward, from wherever the swap stands: each new file in place goes back to the staging
// folder, each kept one back into its place, the folders the swap created are removed.
bool rollBack(const QString &folder, const Journal &j, QString *why)
{
    // Walks the files in reverse, so the undo mirrors the order complete() used.
    for (qsizetype i = j.files.size() - 1; i >= 0; --i) {
        const SwapFile &f = j.files[i];
        const Places p = placesOf(folder, f);
        // Staged files leave only by being put in place: without one, the installed file is the
        // new one (its checksum tells it from the old one that a lost staged file would leave).
        if (!present(p.staged) && present(p.installed) && (!f.replaces || present(p.kept)) && holds(p.installed, f.sha256)) {
            // The staging folder may be missing, so its path is made again before the take-back.
            QDir().mkpath(QFileInfo(p.staged).absolutePath());
            step(QStringLiteral("take back ") + f.path);
            if (!move(p.installed, p.staged))
                return fail(why, QStringLiteral("cannot take back ") + f.path);
        }
        // With the new file taken back, an empty place is filled from the kept copy; a failed move
        // stops the rollback with its reason.
        if (f.replaces && !present(p.installed)) {
            step(QStringLiteral("restore ") + f.path);
            if (!move(p.kept, p.installed))
                return fail(why, QStringLiteral("cannot restore ") + f.path);
        }
    }
    // Created folders were recorded parents first, so walking backwards removes children before
    // parents; a folder that still holds anything is left alone.
    for (qsizetype i = j.createdFolders.size() - 1; i >= 0; --i) {
        const QString dir = at(folder, j.createdFolders[i]);
        if (QFileInfo(dir).isDir() && QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            step(QStringLiteral("remove folder ") + j.createdFolders[i]);
            QDir().rmdir(dir);
        }
    }
    // The old version text is restored, or the version file is removed when the release before had
    // none.
    return finish(folder, j, j.oldVersion, why);
}

// What an interrupted run left besides a journal: its working folders and a half-written file.
void removeLeftovers(const QString &folder)
{
    const QString dirs[] = {at(folder, kNewFolder), at(folder, kOldFolder)};
    const QString temp = at(folder, kTempFile);
    // With nothing to clear, no step is counted, so a clean start reports no change to the
    // watcher.
    if (!present(dirs[0]) && !present(dirs[1]) && !present(temp))
        return;
    step(QStringLiteral("working folders removed"));
    // Removal errors are ignored; each later recovery calls this again.
    for (const QString &d : dirs)
        QDir(d).removeRecursively();
    QFile::remove(temp);
}

} // namespace

void setStepWatcher(std::function<void(int, const QString &)> watcher)
{
    stepWatcher() = std::move(watcher);
}

bool syncFile(int fd)
{
    // A negative handle, as from an unopened file, counts as a failure.
    return fd >= 0 && ::fsync(fd) == 0;
}

QByteArray formatJournal(const Journal &j)
{
    // Versions are base64 so any bytes, line breaks included, fit on one line; a missing old
    // version is written "-", which base64 never yields.
    QByteArray out = kJournalHeader + '\n';
    out += "new-version " + j.newVersion.toBase64() + '\n';
    out += "old-version " + (j.oldVersion ? j.oldVersion->toBase64() : QByteArray("-")) + '\n';
    // Folder lines come before file lines, an order parseJournal requires.
    for (const QString &d : j.createdFolders)
        out += "folder " + d.toUtf8() + '\n';
    for (const SwapFile &f : j.files)
        out += "file " + f.sha256 + (f.replaces ? " replace " : " add ") + f.path.toUtf8() + '\n';
    // "end" marks a whole journal; a text cut short before it is refused.
    out += "end\n";
    return out;
}

std::optional<Journal> parseJournal(const QByteArray &text, QString *why)
{
    auto refuse = [why](const QString &text) -> std::optional<Journal> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    // A journal without its final "end" line is refused before anything in it is trusted.
    if (!text.endsWith("\nend\n"))
        return refuse(QStringLiteral("the journal is not whole"));
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();   // after the last line break
    lines.removeLast();   // "end"
    // Needs at least the header and both version lines; a journal with no files still parses.
    if (lines.size() < 3 || lines[0] != kJournalHeader)
        return refuse(QStringLiteral("the journal is not one of this updater"));
    Journal j;
    auto base64 = [](const QByteArray &field) -> std::optional<QByteArray> {
        const auto r = QByteArray::fromBase64Encoding(field, QByteArray::AbortOnBase64DecodingErrors);
        return r ? std::optional<QByteArray>(*r) : std::nullopt;
    };
    if (!lines[1].startsWith("new-version ") || !lines[2].startsWith("old-version "))
        return refuse(QStringLiteral("the journal names no version"));
    // Offset 12 is the length of both "new-version " and "old-version ".
    const auto newVersion = base64(lines[1].mid(12));
    if (!newVersion)
        return refuse(QStringLiteral("the journal's new version is malformed"));
    j.newVersion = *newVersion;
    if (lines[2].mid(12) != "-") {
        const auto oldVersion = base64(lines[2].mid(12));
        if (!oldVersion)
            return refuse(QStringLiteral("the journal's old version is malformed"));
        j.oldVersion = *oldVersion;
    }
    QSet<QString> seen;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        QString path;
        // Folder lines count only before the first file line; a later one falls through and is
        // refused as a malformed file line.
        if (line.startsWith("folder ") && j.files.isEmpty()) {
            path = QString::fromUtf8(line.mid(7));
            if (!isSafePath(path))
                return refuse(QStringLiteral("the journal names a path outside the program folder: ") + path);
            j.createdFolders << path;
            continue;
        }
        // "file " takes 5 bytes and the hash 64, so the kind starts at byte 69; " replace " is 9
        // bytes and " add " 5, so the path starts at 78 or 74.
        const QByteArray hex = line.mid(5, 64);
        // Only lower-case hex is accepted, matching what formatJournal writes from the lowercased
        // list.
        const bool hexOk = line.startsWith("file ") && hex.size() == 64
                           && std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        const QByteArray kind = line.mid(69, 9);
        const bool replaces = kind == " replace ";
        if (!hexOk || (!replaces && !kind.startsWith(" add ")))
            return refuse(QStringLiteral("line %1 of the journal is malformed").arg(i + 1));
        path = QString::fromUtf8(line.mid(replaces ? 78 : 74));
        if (!isSafePath(path))
            return refuse(QStringLiteral("the journal names a path outside the program folder: ") + path);
        if (seen.contains(path))
            return refuse(QStringLiteral("the journal names %1 a second time").arg(path));
        seen.insert(path);
        j.files.append({path, hex, replaces});
    }
    return j;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderLock::take(const QString &folder)
{
    // A second take through the same object succeeds without opening the folder again.
    if (m_fd >= 0)
        return true;
    // Not inherited by the programs the updater starts: the lock ends with this process.
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // Non-blocking, so a lock held by another process fails at once instead of waiting; flock
    // locks end when the descriptor closes, as in the destructor.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

Recovery recoverLocked(const QString &folder, QString *why)
{
    const QString journalPath = at(folder, kJournalFile);
    Recovery result = Recovery::Nothing;
    if (present(journalPath)) {
        QFile f(journalPath);
        if (!f.open(QIODevice::ReadOnly)) {
            fail(why, QStringLiteral("the journal of an unfinished update cannot be read"));
            return Recovery::Failed;
        }
        QString reason;
        // Reads at most twice ListLimit plus 1 MiB; a longer journal is cut there and then refused
        // as not whole.
        const auto journal = parseJournal(f.read(2 * ListLimit + 1024 * 1024), &reason);
        f.close();
        if (!journal) {
            fail(why, QStringLiteral("unfinished update: ") + reason);
            return Recovery::Failed;
        }
        // Completion is tried first whenever every new file is intact; otherwise rollback is
        // tried, and when neither succeeds the last reason recorded is reported.
        if (canComplete(folder, *journal) && complete(folder, *journal, &reason)) {
            result = Recovery::Completed;
        } else if (canRollBack(folder, *journal) && rollBack(folder, *journal, &reason)) {
            result = Recovery::RolledBack;
        } else {
            fail(why, QStringLiteral("an unfinished update can be neither completed nor rolled back: ") + reason);
            return Recovery::Failed;
        }
    }
    // Runs with or without a journal, so the working folders of a run cut before it wrote its
    // journal are cleared too.
    removeLeftovers(folder);
    return result;
}

bool swapIn(const QString &folder, const QList<Entry> &entries, const QByteArray &version, QString *why)
{
    Journal j;
    j.newVersion = version;
    const QString versionPath = at(folder, kVersionFile);
    // The old version is read before anything changes so that a rollback can restore it byte for
    // byte; with no file, a rollback removes the version file.
    if (present(versionPath)) {
        QFile vf(versionPath);
        if (!vf.open(QIODevice::ReadOnly))
            return fail(why, QStringLiteral("cannot read the version file"));
        j.oldVersion = vf.readAll();
    }
    QSet<QString> created;
    QStringList stagedFolders;
    for (const Entry &e : entries) {
        SwapFile f{e.path, e.sha256, false};
        const Places p = placesOf(folder, f);
        // Whether a file replaces one is decided now, before any move, and stored in the journal.
        f.replaces = present(p.installed);
        if (f.replaces)
            QFile::setPermissions(p.staged, QFile::permissions(p.installed));   // a program keeps its right to run
        // The folders of the path that the folder lacks, each after its parent.
        const QStringList parts = e.path.split(QLatin1Char('/'));
        QString dir;
        // Only the leading parts are folders: for "a/b/c.txt" the candidates are "a" then "a/b",
        // each recorded only when missing and not seen already.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            dir += (i ? QStringLiteral("/") : QString()) + parts[i];
            if (!created.contains(dir) && !QFileInfo(at(folder, dir)).isDir()) {
                created.insert(dir);
                j.createdFolders << dir;
            }
        }
        stagedFolders << QFileInfo(p.staged).absolutePath();
        j.files.append(f);
    }
    // The staged files' names must outlast a power cut before the journal relies on them.
    stagedFolders.removeDuplicates();
    // fetchFile synced the staged files' contents, but their directory entries need these folders
    // synced too.
    if (!syncAll(stagedFolders))
        return fail(why, QStringLiteral("cannot sync the downloaded files"));

    step(QStringLiteral("journal"));
    // From this write on, a cut leaves a journal that recoverLocked completes or rolls back.
    if (!writeDurably(folder, at(folder, kJournalFile), formatJournal(j)))
        return fail(why, QStringLiteral("cannot write the journal"));

    QString reason;
    if (complete(folder, j, &reason)) {
        removeLeftovers(folder);
        return true;
    }
    QString back;
    // The working folders are kept when the rollback fails, since the staged and kept copies are
    // what the next recovery needs.
    if (!rollBack(folder, j, &back))
        reason += QStringLiteral("; rolling back failed too (%1), the next start tries again").arg(back);
    else
        removeLeftovers(folder);
    return fail(why, reason);
}

} // namespace Updater
