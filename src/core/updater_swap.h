#pragma once

#include "core/updater.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The swap of a downloaded and checked release into the program folder, made so that a cut at
// any moment (a kill, a power cut) leaves a folder that the next start turns into exactly the
// release before or exactly the new one.
//
// Before the first rename the swap writes a journal ".update-journal" into the program folder
// (durably: written beside, synced, renamed, the folder synced) naming every file of the swap.
// Each file then moves in two atomic renames: the installed one (if any) into ".update-old",
// the new one from ".update-new" into its place. The folders are synced, the version file is
// rewritten durably, and only then is the journal removed. Every start that finds a journal
// completes the swap when every new file is still there and matches its SHA-256, and otherwise
// puts the kept files back; both ways consist of the same renames, checked one file at a time,
// so a cut during the recovery leaves a state that the next recovery handles the same way.
namespace Updater {

// The updater's own names in the program folder.
inline const QString kNewFolder = QStringLiteral(".update-new");       // the downloaded release
inline const QString kOldFolder = QStringLiteral(".update-old");       // the files it replaces
inline const QString kJournalFile = QStringLiteral(".update-journal");
inline const QString kTempFile = QStringLiteral(".update-temp");       // a file being written
inline const QString kVersionFile = QStringLiteral("Report_NORVA_version.txt");

// One file of the swap.
struct SwapFile
{
    QString path;        // relative to the program folder, checked as the checksum list's paths
    QByteArray sha256;   // of the new content, lower-case hex
    bool replaces = false;   // the folder held a file of that path before the swap
};

struct Journal
{
    QByteArray newVersion;                 // the version file's content after the swap
    std::optional<QByteArray> oldVersion;  // its content before; none when there was none
    QStringList createdFolders;            // folders the swap creates, each after its parent
    QList<SwapFile> files;
};

QByteArray formatJournal(const Journal &journal);
// Empty optional (and why) for anything but a whole, well-formed journal with safe paths.
std::optional<Journal> parseJournal(const QByteArray &text, QString *why);

// The program folder's update lock: one updater at a time, and no recovery while one runs. An
// advisory lock of the process on the folder, gone with the process however it ends.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    // False when another process holds it (or the folder cannot be opened).
    bool take(const QString &folder);

private:
    int m_fd = -1;
};

// Outcome of looking for an unfinished swap.
enum class Recovery { Nothing, Completed, RolledBack, Failed };

// With the lock held: completes or rolls back an unfinished swap, and removes what an
// interrupted run left in the updater's working folders. Failed (and why) when the journal
// cannot be read or a file cannot be moved: then nothing else may touch the folder.
Recovery recoverLocked(const QString &folder, QString *why);

// With the lock held: swaps the files of `entries`, staged under ".update-new", into the folder
// and writes `version` into the version file. False (and why) when a rename fails; the swap is
// then rolled back (or, if even that fails, left to the next start's recovery).
bool swapIn(const QString &folder, const QList<Entry> &entries, const QByteArray &version, QString *why);

// Flushes a file's bytes to the disk (false when it cannot).
bool syncFile(int fd);

} // namespace Updater
