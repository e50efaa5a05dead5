#pragma once

// The database side of the lot assignment and of a save: the lots of a component in stock, what
// a record has drawn of it, and the run of a save's statement list on the shared connection.

#include "production/lot_assignment.h"
#include "production/posting.h"

#include <map>
#include <vector>

namespace production {

// Lots of a component with stock above 0 up to `today` (receipts less issues of the lot, never the
// running balance), advance stock first, then by lot number.
// Read through the database's own per-lot totals where it keeps them (cost in the lots in stock
// and the rows dated after `today`), else `lotStockPlainSql`; both give the same rows.
QString lotStockSql(const QString &component, const QString &today);
// The same rows summed over the component's ledger rows up to `today`.
QString lotStockPlainSql(const QString &component, const QString &today);
// What a production record has drawn of a component per lot, the latest drawn first.
QString drawnSql(const QString &component, const QString &opSeqSub);

// The lots of every component of the rows. `withDrawn` also reads what the record drew (needed
// only when counts were lowered). A failed query is logged and counts as no lot.
std::map<QString, ComponentLots> readComponentLots(const std::vector<ComponentRow> &rows, const QString &today,
                                                   const QString &opSeqSub, bool withDrawn, const QString &location);

// Runs a save's statements on the shared connection in one transaction, through the shared
// statement list; true when all were committed with the rows each had to change.
bool runSave(const StatementList &list, const QString &location);

} // namespace production
