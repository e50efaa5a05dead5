#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The updater: installs the release the plant's web server publishes beside its version file.
//
// Layout on the web server (beside /NORVA/Report_NORVA_version.txt):
//   /NORVA/Report_NORVA_release.sha256   one line per file, as sha256sum writes it:
//                                        "<64 hex digits>  <path in the program folder>"
//   /NORVA/release/<path>                each listed file
//
// Every file is downloaded into a folder inside the program folder and checked against its
// SHA-256 before anything in the installation is touched; then the files are renamed into
// place (a failed rename puts back what was moved), and the local version file is rewritten
// last. Whatever the outcome, one line per step goes to "update.log" in the program folder.
namespace Updater {

struct Entry
{
    QByteArray sha256;   // lower-case hex
    QString path;        // relative, '/'-separated, inside the program folder
};

// A path the release may write: relative, no "." or ".." parts, no drive or backslash, and
// not one of the updater's own working folders or its log.
bool isSafePath(const QString &path);

// The lines of the checksum list; empty optional (and why) when a line is malformed, names an
// unsafe path, or names a file twice, or the list names no file.
std::optional<QList<Entry>> parseManifest(const QByteArray &text, QString *why);

// Upper size of one file of a release.
constexpr qint64 FileLimit = 512LL * 1024 * 1024;

// Fetches, checks and installs the published release into the program folder. False (and
// why, also logged) when anything is refused or fails: the installation is then as before.
bool run(QString *why = nullptr);

QString logPath();

} // namespace Updater
