#pragma once

// The pure rules of the file downloader: the progress texts it reports and the path it writes
// to when the target is to keep the file type of the address.

#include <QString>

#include <optional>

namespace downloader {

// Remaining time in seconds as "45 sec", "2 min 5 sec" or "1 hr 3 min".
QString lsFormatTime(float t);

// Transfer rate in bytes per second as "512 Bytes/S" or "12.35 KB/S"; the empty text from
// 1048576 bytes per second on, and for a negative rate.
QString lsFormatRate(float r);

// The path with its file type replaced by the one the address ends in ("…/pic.gif" and
// "/tmp/File1.tmp" give "/tmp/File1.gif"). Empty when the address or the path is five
// characters or shorter, which the downloader treats as a failed transfer.
std::optional<QString> lsKeepTypePath(const QString &url, const QString &path);

// A whole number rounded from x, a half to the even neighbour.
double roundHalfEven(double x);

} // namespace downloader
