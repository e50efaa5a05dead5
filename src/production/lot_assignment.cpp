/*
 * Works out how much of each component a production record still has to post, assigns that amount
 * to material lots in first-in-first-out order, and rebuilds the posted rows when a save finds the
 * stock changed. The usual order is rowNeeds for the amounts, then assignLots with those amounts,
 * then redrawRows against fresh stock. Within one assignLots call, every row of a component draws
 * from the same Pool held in ComponentState. A later row therefore starts where the earlier rows
 * stopped, so no lot gives more than its whole-unit stock.
 */
#include "production/lot_assignment.h"

#include <algorithm>

namespace production {

namespace {

// Both quantities start equal. `stock` stays fixed for display; `available` counts down as rows
// draw from the lot.
struct PoolLot
{
    QString lotNo;
    Decimal stock;       // whole units shown
    Decimal available;   // whole units not yet drawn in this assignment
};

// `next` only moves forward. A lot that current() has stepped past is never offered again.
struct Pool
{
    std::vector<PoolLot> lots;
    size_t next = 0;

    PoolLot *current()
    {
        // Skips lots that are drawn down to zero or below.
        while (next < lots.size() && lots[next].available.sign() <= 0)
            ++next;
        return next < lots.size() ? &lots[next] : nullptr;
    }
};

// An empty pool when the component has no lot entry. A blank or whitespace-only lot number is
// skipped, as is stock of 0 or less.
Pool stockPool(const ComponentLots *c)
{
    Pool p;
    if (!c)
        return p;
    for (const LotStock &l : c->inStock) {
        // a receipt booked without a lot number is no lot to draw from
        if (l.lotNo.trimmed().isEmpty() || l.stock.sign() <= 0)
            continue;
        // Fractions are cut off, so a stock of 12.7 offers 12 units.
        const Decimal whole = l.stock.truncated();
        p.lots.push_back(PoolLot{l.lotNo, whole, whole});
    }
    return p;
}

// Keeps the lots in the order `drawn` gives them, and only those with a positive amount. A blank
// lot number is kept here.
Pool returnPool(const ComponentLots *c)
{
    Pool p;
    if (!c)
        return p;
    for (const LotStock &l : c->drawn) {
        if (l.stock.sign() <= 0)
            continue;
        const Decimal whole = l.stock.truncated();
        p.lots.push_back(PoolLot{l.lotNo, whole, whole});
    }
    return p;
}

// The first in-stock entry with that lot number. It is 0 when the lot no longer has stock, so a
// give-back row can show 0.
Decimal shownStock(const ComponentLots *c, const QString &lotNo)
{
    if (c)
        for (const LotStock &l : c->inStock)
            if (l.lotNo == lotNo)
                return l.stock.truncated();
    return Decimal();
}

// Which rows repeat an earlier row (same component and usage): the same need, no rows of their own.
std::vector<bool> repeatedRows(const std::vector<ComponentRow> &rows)
{
    // The inner loop stops at the first match. The first row of each component and usage pair
    // stays false, and every later duplicate is true.
    std::vector<bool> out(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < i && !out[i]; ++j)
            out[i] = rows[j].component == rows[i].component && rows[j].usage == rows[i].usage;
    return out;
}

// One per component, built when its first non-repeated row is reached. `drewNothing` is true when
// the record has drawn nothing of it, including when the component has no lot entry.
struct ComponentState
{
    Pool stock;
    Pool returns;
    bool drewNothing = true;
};

} // namespace

Decimal rowNeed(const Decimal &produced, const Decimal &usage)
{
    // 3 pieces × 1.5 = 4.5 gives 4. Minus 3 pieces × 1.5 = -4.5 gives -4.
    return (produced * usage).truncated();
}

std::vector<AssignedRow> assignLots(const std::vector<ComponentRow> &rows, const Decimal &produced,
                                    const std::map<QString, ComponentLots> &lots)
{
    // Computes an amount for repeated rows too. The other overload never reads those.
    std::vector<Decimal> needs;
    for (const ComponentRow &r : rows)
        needs.push_back(rowNeed(produced, r.usage));
    return assignLots(rows, needs, lots);
}

std::vector<Decimal> rowNeeds(const std::vector<ComponentRow> &rows, const Decimal &pieces,
                              const std::map<QString, Decimal> &issued)
{
    std::vector<Decimal> needs(rows.size());
    std::map<QString, Decimal> left = issued;   // issued, not yet taken off a row
    std::map<QString, size_t> last;             // the last row of each component that needs anything
    const std::vector<bool> repeated = repeatedRows(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ComponentRow &row = rows[i];
        if (repeated[i])
            continue;
        last[row.component] = i;
        Decimal need = rowNeed(pieces, row.usage);
        // operator[] starts a component that was never issued at 0, so nothing is taken off.
        Decimal &off = left[row.component];
        // Only a positive need takes from what was issued. A zero or negative need leaves the
        // issued amount for later rows.
        const Decimal take = need.sign() > 0 ? std::min(need, off) : Decimal();
        if (take.sign() > 0) {
            need -= take;
            off -= take;
        }
        needs[i] = need;
    }
    // Example: A was issued 10 and its rows need 3 and 4. They take 3 and 4, 3 is left over, and
    // the last row's need becomes -3.
    for (const auto &[component, off] : left)
        if (!off.isZero())
            if (const auto it = last.find(component); it != last.end())
                needs[it->second] -= off;
    return needs;
}

std::vector<ConsumedRow> redrawRows(const std::vector<ConsumedRow> &grid, const std::map<QString, Decimal> &issuedThen,
                                 const std::map<QString, Decimal> &issuedNow,
                                 const std::map<QString, std::vector<LotStock>> &stockNow)
{
    auto valueIn = [](const std::map<QString, Decimal> &m, const QString &key) {
        const auto it = m.find(key);
        return it == m.end() ? Decimal() : it->second;
    };
    auto isRealLot = [](const QString &lot) { return !lot.trimmed().isEmpty() && lot != noLot(); };

    std::vector<ConsumedRow> rows = grid;
    // Grid indices of each component, in grid order. idx.back() is the component's last row.
    std::map<QString, std::vector<size_t>> ofComponent;
    for (size_t i = 0; i < rows.size(); ++i)
        ofComponent[rows[i].component].push_back(i);

    std::map<size_t, std::vector<ConsumedRow>> addedAfter;   // row index -> rows added below it
    for (const auto &[component, idx] : ofComponent) {
        // what the record issued since the grid was assigned comes off the last rows
        Decimal meanwhile = valueIn(issuedNow, component) - valueIn(issuedThen, component);
        Decimal shortfall;
        if (meanwhile.sign() > 0) {
            // Walks the component's rows from the last one upward and skips rows that are already
            // zero or negative.
            for (auto it = idx.rbegin(); it != idx.rend() && meanwhile.sign() > 0; ++it) {
                Decimal &q = rows[*it].quantity;
                if (q.sign() <= 0)
                    continue;
                const Decimal take = std::min(q, meanwhile);
                q -= take;
                meanwhile -= take;
            }
            if (meanwhile.sign() > 0)
                rows[idx.back()].quantity -= meanwhile;   // issued beyond the grid: given back
        } else if (meanwhile.sign() < 0) {
            shortfall = -meanwhile;   // given back since: to draw again
        }

        // each real lot gives at most what it holds now
        std::map<QString, Decimal> available;
        std::vector<QString> fifo;
        if (const auto s = stockNow.find(component); s != stockNow.end())
            for (const LotStock &l : s->second) {
                // Only the first entry of a lot counts. Later duplicates are ignored, and a blank
                // lot or lot "0" is never drawn from.
                if (!isRealLot(l.lotNo) || l.stock.sign() <= 0 || available.count(l.lotNo))
                    continue;
                available[l.lotNo] = l.stock.truncated();
                fifo.push_back(l.lotNo);
            }
        // Example: rows L1 5 and L2 3, with L1 now holding 4 and L2 holding 10. L1 keeps 4 and the
        // shortfall is 1. The FIFO pass then finds L1 empty and adds 1 to the L2 row, making it 4.
        for (size_t i : idx) {
            ConsumedRow &r = rows[i];
            if (r.quantity.sign() <= 0 || !isRealLot(r.lot))
                continue;
            // A lot missing from `stockNow` starts at 0 here. Its row drops to 0 and its whole
            // quantity joins the shortfall.
            Decimal &a = available[r.lot];
            const Decimal keep = std::min(r.quantity, std::max(a, Decimal()));
            shortfall += r.quantity - keep;
            r.quantity = keep;
            a -= keep;
        }
        if (shortfall.sign() <= 0)
            continue;

        // the rest from the lots in first-in-first-out order, then without lot
        auto rowOf = [&](const QString &lot) -> Decimal * {
            for (size_t i : idx)
                if (rows[i].lot == lot)
                    return &rows[i].quantity;
            for (ConsumedRow &added : addedAfter[idx.back()])
                if (added.lot == lot)
                    return &added.quantity;
            return nullptr;
        };
        auto give = [&](const QString &lot, const Decimal &q) {
            // A row left negative by the earlier steps is never added to. A separate row is added
            // below the component's last row instead.
            if (Decimal *existing = rowOf(lot); existing && existing->sign() >= 0)
                *existing += q;
            else
                addedAfter[idx.back()].push_back(ConsumedRow{component, q, lot});
        };
        for (const QString &lot : fifo) {
            if (shortfall.sign() <= 0)
                break;
            Decimal &a = available[lot];
            if (a.sign() <= 0)
                continue;
            const Decimal take = std::min(a, shortfall);
            give(lot, take);
            a -= take;
            shortfall -= take;
        }
        if (shortfall.sign() > 0)
            give(noLot(), shortfall);
    }

    std::vector<ConsumedRow> out;
    // Grid order is kept. Each component's added rows come directly after its last grid row.
    for (size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows[i]);
        if (const auto it = addedAfter.find(i); it != addedAfter.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
}

std::vector<AssignedRow> assignLots(const std::vector<ComponentRow> &rows, const std::vector<Decimal> &needs,
                                    const std::map<QString, ComponentLots> &lots)
{
    std::vector<AssignedRow> out;
    std::map<QString, ComponentState> state;
    const std::vector<bool> repeated = repeatedRows(rows);

    // Walks the rows in order so the shared pools are consumed first-in-first-out across a
    // component's rows. Repeated rows produce no output.
    for (int i = 0; i < int(rows.size()); ++i) {
        const ComponentRow &row = rows[size_t(i)];
        if (repeated[size_t(i)])
            continue;

        const auto found = lots.find(row.component);
        const ComponentLots *c = found == lots.end() ? nullptr : &found->second;
        // Pools are built only on the component's first row and reused by all its later rows.
        auto [it, fresh] = state.try_emplace(row.component);
        ComponentState &s = it->second;
        if (fresh) {
            s.stock = stockPool(c);
            s.returns = returnPool(c);
            s.drewNothing = s.returns.lots.empty();
        }

        const size_t first = out.size();
        auto emit = [&](const QString &lotNo, const Decimal &stock, const Decimal &quantity) {
            // The first row emitted for a source has split false, and every further row for it has
            // split true.
            out.push_back(AssignedRow{i, out.size() > first, lotNo, stock, quantity});
        };

        // A row with no entry in `needs` is treated as needing 0.
        const Decimal need = i < int(needs.size()) ? needs[size_t(i)] : Decimal();
        if (need.sign() > 0) {
            Decimal left = need;
            // Draws lot by lot until the need is met or the pool runs dry. Example: a need of 7
            // against lots of 5 and 10 emits 5 and 2.
            while (left.sign() > 0) {
                PoolLot *lot = s.stock.current();
                if (!lot)
                    break;
                const Decimal take = std::min(left, lot->available);
                emit(lot->lotNo, lot->stock, take);
                lot->available -= take;
                left -= take;
            }
            if (left.sign() > 0)
                emit(noLot(), Decimal(), left);
        } else if (need.sign() < 0) {
            Decimal left = -need;
            // The whole negative amount goes on a single row, and the returns pool is not used.
            if (s.drewNothing) {
                // nothing of this component was drawn by the record: the first lot takes it back
                if (const PoolLot *lot = s.stock.current())
                    emit(lot->lotNo, lot->stock, need);
                else
                    emit(noLot(), Decimal(), need);
                left = Decimal();
            }
            // Otherwise gives back to the drawn lots, latest first. Each lot takes back at most
            // what it gave, and the shown stock is its current in-stock value.
            while (left.sign() > 0) {
                PoolLot *lot = s.returns.current();
                if (!lot)
                    break;
                const Decimal take = std::min(left, lot->available);
                emit(lot->lotNo, shownStock(c, lot->lotNo), -take);
                lot->available -= take;
                left -= take;
            }
            if (left.sign() > 0)
                emit(noLot(), Decimal(), -left);
        } else {
            // With no change, one row shows the next lot still holding stock, or lot "0", with
            // quantity 0.
            if (const PoolLot *lot = s.stock.current())
                emit(lot->lotNo, lot->stock, Decimal());
            else
                emit(noLot(), Decimal(), Decimal());
        }
    }
    return out;
}

} // namespace production
