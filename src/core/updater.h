#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The updater: installs the release the plant's web server publishes beside its version file.
//
// Layout on the web server (beside /NORVA/Report_NORVA_version.txt):
//   /NORVA/Report_NORVA_release.sha256   one line per file, as sha256sum writes it:
//                                        "<64 hex digits>  <path in the program folder>"
//   /NORVA/release/<path>                each listed file
//
// Every file is downloaded into a folder inside the program folder and checked against its
// SHA-256 before anything in the installation is touched; then the files are swapped into
// place under a journal, so that a cut at any moment leaves the release before or the new one
// (see updater_swap.h), and the local version file is rewritten last. Whatever the outcome,
// one line per step goes to "update.log" in the program folder.
namespace Updater {

struct Entry
{
    QByteArray sha256;   // lower-case hex
    QString path;        // relative, '/'-separated, inside the program folder
};

// A path the release may write: relative, no "." or ".." parts, no drive or backslash, and
// not one of the updater's own files (its working folders, journal and log).
bool isSafePath(const QString &path);

// The lines of the checksum list; empty optional (and why) when a line is malformed, names an
// unsafe path, or names a file twice, or the list names no file.
std::optional<QList<Entry>> parseManifest(const QByteArray &text, QString *why);

// Upper size of one file of a release.
constexpr qint64 FileLimit = 512LL * 1024 * 1024;
// Upper size of the checksum list: some 30,000 files.
constexpr qint64 ListLimit = 4LL * 1024 * 1024;

// Fetches, checks and installs the published release into the program folder. False (and
// why, also logged) when anything is refused or fails: the installation is then as before.
// A swap that a cut left unfinished is completed or rolled back first; another updater running
// in the folder refuses the run.
bool run(QString *why = nullptr);

// For the client's start, before it reads its version: completes or rolls back a swap that a
// cut left unfinished (nothing while an updater runs). False (and why, also logged) when the
// folder cannot be brought back to one release.
bool recoverAtStart(QString *why = nullptr);

QString logPath();
void logLine(const QString &text);

// Called before every change of the program folder that a swap or its recovery makes, with
// the change's number in this process (from 1) and what it is; empty for none.
void setStepWatcher(std::function<void(int step, const QString &what)> watcher);

} // namespace Updater
