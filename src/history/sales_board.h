#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The rules of the status board of open sales orders, without widgets.
namespace salesboard {

inline constexpr quint32 ColorOverdue = 0x8080FF;   // light red: the demanded date has passed
inline constexpr quint32 ColorOnTime = 0xFFFFFF;    // white

// The statement of the open sales-order lines, field by field in the grid's column order.
QString openOrdersSql();

// The background of a row by its demanded delivery date as the grid shows it ("yyyy-mm-dd"):
// light red when today is later than that date, else white; nothing when the text does not read
// as a date.
std::optional<quint32> rowColor(const QString &demandDate, const QDate &today);

} // namespace salesboard
