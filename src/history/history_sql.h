#pragma once

// The statements and rules of the three history screens and of the picture loader, without
// widgets. Every text from outside the program (this PC's address, a process code read from the
// database) is quoted here, once; dates are written from dates.

#include <QDate>
#include <QString>

#include <optional>

namespace history {

// Which of the three history screens.
enum class Screen { Defect, Downtime, Production };

// The process filter a process button sets: the screen's own prefix, the quoted process code
// and the closing apostrophe; the last line of the screen's statement.
QString processFilter(Screen screen, const QString &processCode);

// The processes of the process buttons: those of every order of `day` and of every order still
// running from another day on this PC's equipment, each once, by name.
QString processButtonsSql(const QString &ip, const QDate &day);

// Today's defect quantities of the production records of this PC's equipment.
QString defectHistorySql(const QDate &day, const QString &ip, const QString &filter);
// The downtime entries of `day` of this PC's equipment.
QString downtimeHistorySql(const QDate &day, const QString &ip, const QString &filter);
// The production records of the order date `day` whose work order is on this PC's equipment.
QString productionHistorySql(const QDate &day, const QString &ip, const QString &filter);

// The number of labels for one pack size: the good quantity divided by the pack quantity,
// rounded up; 0 when the pack quantity is 0, empty or not a number. Texts as the grid shows
// them (thousands separators allowed); an empty or unreadable good quantity counts as 0.
long long labelCount(const QString &goodQty, const QString &packQty);

} // namespace history

namespace picture {

// The running order marked for its picture on equipment whose picture monitor is this PC; with
// several, always the same one (the oldest order key first).
QString runningPartSql(const QString &ip);

// The picture file of a part in the folder of part pictures: the part number and ".jpg".
// Nothing when the part number is empty or could reach outside the folder (a path separator, a
// drive colon, "..").
std::optional<QString> partPicturePath(const QString &folder, const QString &partNo);

} // namespace picture
