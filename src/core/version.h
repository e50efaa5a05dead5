#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The rules of the version check at start-up.
namespace Version {

// The decimal number a text begins with, as the runtime's Val reads it: blanks are skipped,
// digits with at most one point and an optional exponent; a text that begins with no number
// reads 0 ("1.10" is 1.1, an error page is 0).
double val(const QString &text);

// The first field of the local version file: the text up to the first comma or line end,
// leading blanks skipped, quotes removed. Empty optional when the file holds nothing to read
// (an empty file fails, as reading past its end does).
std::optional<QString> firstField(const QByteArray &content);

// Whether the server's version calls for the updater: no local version, or a smaller one.
bool needsUpdate(const QString &local, const QString &server);

} // namespace Version
