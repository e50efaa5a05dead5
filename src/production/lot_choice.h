#pragma once

// The lot choice of one component row: the lots of a material that are released for use and
// still have stock, the first-in-first-out check, and the reading of a scanned lot label, over
// plain values.

#include <QDate>
#include <QString>

#include <optional>

namespace production::lots {

// A scanned or typed lot label: the lot number, "/" and the material code. Asterisks and
// carriage returns of the scanner are dropped; the label is split at its last "/", so lot
// numbers that hold a "/" themselves ("20261216/A") read whole. std::nullopt without a "/".
struct Scan
{
    QString lot;
    QString material;
};
std::optional<Scan> readScan(const QString &typed);

// The released lots of `material` with stock above 0 up to `today`: lot, stock, material and the
// two ordering keys (first two characters of the lot; 1 when its third character is a digit).
QString lotList(const QString &material, const QDate &today);

// The first movement (earliest date, smallest row number) of one lot of a material.
QString firstMovement(const QString &material, const QString &lot);

// The lot that should be used before the chosen one: a lot with stock on the work-order day
// whose first movement is on or before `firstDate` and was written before row `firstIdx`.
QString olderLot(const QString &material, const QString &workDay, const QString &firstDate, qint64 firstIdx);

// The stock of one scanned lot of a material up to `today`, counted only when the lot is
// released for use (a released incoming-material row) and the material's class is registered.
// One row with the balance, or none.
QString scannedLotStock(const Scan &scan, const QDate &today);

} // namespace production::lots
