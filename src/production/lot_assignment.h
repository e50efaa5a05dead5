#pragma once

// First-in-first-out assignment of material lots to the component rows of a production record.
// Plain data in, plain rows out: the running-work screen reads the rows of its component grid
// and the lots of each component from the database, calls assignLots, and writes the rows back.

#include "core/decimal.h"
#include "production/posting.h"

#include <QString>

#include <map>
#include <vector>

namespace production {

// The lot number of a row that no lot in stock covers.
inline QString noLot()
{
    return QStringLiteral("0");
}

struct LotStock
{
    QString lotNo;    // may be empty: stock booked without a lot number
    Decimal stock;
};

// The lots one component can draw from and give back to.
struct ComponentLots
{
    // Lots in first-in-first-out order as the lot query gives them (advance stock first, then
    // by lot number); lots without a number or without stock above 0 are never drawn.
    std::vector<LotStock> inStock;
    // What this production record has drawn of the component so far, per lot, in the order
    // to give it back (the latest drawn first): a lowered count returns material there.
    std::vector<LotStock> drawn;
};

// One component row of the grid as the bill of materials gave it.
struct ComponentRow
{
    QString component;
    Decimal usage;    // quantity per piece
};

struct AssignedRow
{
    int source = 0;      // index of the ComponentRow it belongs to
    bool split = false;  // an added row directly below the source row (or below another split)
    QString lotNo;
    Decimal lotStock;    // whole units
    Decimal quantity;    // whole units; negative gives material back to the lot
};

// The need of a row: the pieces produced since the record was loaded times its usage, truncated
// toward zero to whole units.
Decimal rowNeed(const Decimal &produced, const Decimal &usage);

// Assigns lots to every row. `produced` is the change of good plus defective pieces since the
// record was loaded. A component draws from one pool across all its rows, so no lot gives more
// than its stock and the rows together take exactly their needs; what the lots do not cover goes
// on a row with lot "0". A row that repeats an earlier row (same component and usage, as the
// pre-assigned lot table yields one per lot) is the same need and gets no rows of its own.
// With no change every row shows its first lot with quantity 0.
std::vector<AssignedRow> assignLots(const std::vector<ComponentRow> &rows, const Decimal &produced,
                                    const std::map<QString, ComponentLots> &lots);
// The same with the need of each row given (one entry per row; a repeated row's is not read).
std::vector<AssignedRow> assignLots(const std::vector<ComponentRow> &rows, const std::vector<Decimal> &needs,
                                    const std::map<QString, ComponentLots> &lots);

// The need of each row still to post: the record's pieces (good plus defective, however they
// reached the record) times the row's usage, truncated, less what the record has already issued
// of the row's component (`issued`), which the component's rows take off in their order; what
// is issued beyond a component's need comes off its last row (a negative need gives it back).
// A repeated row (same component and usage) needs 0.
std::vector<Decimal> rowNeeds(const std::vector<ComponentRow> &rows, const Decimal &pieces,
                              const std::map<QString, Decimal> &issued);

// The rows a save posts, from the grid's rows, as the save's transaction finds the plant: what the
// record issued of each component since the grid was assigned (`issuedNow` less `issuedThen`) is
// no longer to post and comes off the component's last rows; then each row of a real lot keeps
// at most what the lot still holds (`stockNow`: the lots in stock in first-in-first-out order, as
// the lot query gives them), and what another terminal drew meanwhile goes to the component's
// lots in that order, the rest to the component's row without lot "0". A component whose lots
// still hold its rows is posted as the grid shows it. Added rows follow the component's last row.
std::vector<ConsumedRow> redrawRows(const std::vector<ConsumedRow> &grid, const std::map<QString, Decimal> &issuedThen,
                                 const std::map<QString, Decimal> &issuedNow,
                                 const std::map<QString, std::vector<LotStock>> &stockNow);

} // namespace production
