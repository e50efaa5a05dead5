#pragma once

// The database side of the lot assignment and of a save: the lots of a component in stock, what
// a record has drawn of it, and the run of a save's statement list on the shared connection.

#include "production/lot_assignment.h"
#include "production/posting.h"
#include "production/save_rules.h"

#include <optional>

#include <map>
#include <vector>

namespace production {

// Lock hints of the reads a save makes inside its transaction: on the plant server they hold
// what they read until the save commits (the embedded database holds its write lock anyway).
enum class ReadHold { None, UntilCommit };

// Lots of a component with stock above 0 up to `today` (receipts less issues of the lot, never the
// running balance), advance stock first, then by lot number.
// Read through the database's own per-lot totals where it keeps them (cost in the lots in stock
// and the rows dated after `today`), else `lotStockPlainSql`; both give the same rows.
QString lotStockSql(const QString &component, const QString &today, ReadHold hold = ReadHold::None);
// The same rows summed over the component's ledger rows up to `today`.
QString lotStockPlainSql(const QString &component, const QString &today);
// What a production record has drawn of a component per lot, the latest drawn first.
QString drawnSql(const QString &component, const QString &opSeqSub);

// The lots of every component of the rows. `withDrawn` also reads what the record drew (needed
// only when counts were lowered). A failed query is logged and counts as no lot.
std::map<QString, ComponentLots> readComponentLots(const std::vector<ComponentRow> &rows, const QString &today,
                                                   const QString &opSeqSub, bool withDrawn, const QString &location);

// The stock of the lots of every component, as lotStockSql gives it; no value when a read failed
// (logged).
std::optional<std::map<QString, std::vector<LotStock>>> readLotStocks(const QStringList &components, const QString &today,
                                                                      ReadHold hold, const QString &location);
// What a record has issued of each component; no value when the read failed (logged).
std::optional<std::map<QString, Decimal>> readIssued(const QString &opSeqSub, ReadHold hold, const QString &location);
// What a record has posted: its issues, the receipt of `product` into `producedLot`, and the
// shots of `mold` (none without a mould); no value when a read failed (logged).
std::optional<RecordPosted> readRecordPosted(const QString &opSeqSub, const QString &product, const QString &producedLot,
                                             const QString &mold, ReadHold hold, const QString &location);

// Runs a save's statements on the shared connection in one transaction, through the shared
// statement list; true when all were committed with the rows each had to change.
bool runSave(const StatementList &list, const QString &location);

} // namespace production
