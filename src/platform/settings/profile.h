#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The settings file in the platform's private-profile format: "[section]" lines, then
// "key=value" lines. Section and key names match without regard to case; blanks around names,
// around the equals sign and around values are not part of them, and a value wholly enclosed in
// matching quotes is read without them. Lines starting with ';' are comments. Writing a key
// replaces its line in place, or adds it at the end of its section, or adds the section at the
// end of the file; every other byte of the file stays as it was (comments, blank lines, other
// keys, the line ends). Text is UTF-8.
namespace settings {

// The read buffer of the callers: 255 characters with the terminating null, so values are read
// with at most 254 characters.
inline constexpr int ProfileBufferSize = 255;

// The value of `key` in `section` of the file text `content`, or `defaultValue` (without its
// trailing blanks) when absent; at most bufferSize - 1 characters either way.
QString readProfileString(const QByteArray &content, const QString &section, const QString &key,
                          const QString &defaultValue, int bufferSize = ProfileBufferSize);

// The file text with `key` in `section` set to `value`; empty when the names or the value cannot
// be written as one line (empty names, line breaks, '=' in a key, ']' in a section name).
std::optional<QByteArray> writeProfileString(const QByteArray &content, const QString &section,
                                             const QString &key, const QString &value);

// GetPrivateProfileString: reads from the file `path`; a missing or unreadable file reads as
// empty, so every key gives its default.
QString GetPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                                const QString &path, int bufferSize = ProfileBufferSize);

// WritePrivateProfileString: writes into the file `path`, creating it when missing (its folder
// must exist). False when the file cannot be written or the entry is refused (see above).
bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path);

} // namespace settings
