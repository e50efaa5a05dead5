#include "production/lot_assignment.h"

namespace production {

namespace {

struct PoolLot
{
    QString lotNo;
    Decimal stock;       // whole units shown
    Decimal available;   // whole units not yet drawn in this assignment
};

struct Pool
{
    std::vector<PoolLot> lots;
    size_t next = 0;

    PoolLot *current()
    {
        while (next < lots.size() && lots[next].available.sign() <= 0)
            ++next;
        return next < lots.size() ? &lots[next] : nullptr;
    }
};

Pool stockPool(const ComponentLots *c)
{
    Pool p;
    if (!c)
        return p;
    for (const LotStock &l : c->inStock) {
        // a receipt booked without a lot number is no lot to draw from
        if (l.lotNo.trimmed().isEmpty() || l.stock.sign() <= 0)
            continue;
        const Decimal whole = l.stock.truncated();
        p.lots.push_back(PoolLot{l.lotNo, whole, whole});
    }
    return p;
}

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

Decimal shownStock(const ComponentLots *c, const QString &lotNo)
{
    if (c)
        for (const LotStock &l : c->inStock)
            if (l.lotNo == lotNo)
                return l.stock.truncated();
    return Decimal();
}

struct ComponentState
{
    Pool stock;
    Pool returns;
    bool drewNothing = true;
};

} // namespace

Decimal rowNeed(const Decimal &produced, const Decimal &usage)
{
    return (produced * usage).truncated();
}

std::vector<AssignedRow> assignLots(const std::vector<ComponentRow> &rows, const Decimal &produced,
                                    const std::map<QString, ComponentLots> &lots)
{
    std::vector<AssignedRow> out;
    std::map<QString, ComponentState> state;
    std::vector<std::pair<QString, Decimal>> seen;

    for (int i = 0; i < int(rows.size()); ++i) {
        const ComponentRow &row = rows[size_t(i)];
        bool repeated = false;
        for (const auto &[component, usage] : seen)
            repeated = repeated || (component == row.component && usage == row.usage);
        if (repeated)
            continue;
        seen.emplace_back(row.component, row.usage);

        const auto found = lots.find(row.component);
        const ComponentLots *c = found == lots.end() ? nullptr : &found->second;
        auto [it, fresh] = state.try_emplace(row.component);
        ComponentState &s = it->second;
        if (fresh) {
            s.stock = stockPool(c);
            s.returns = returnPool(c);
            s.drewNothing = s.returns.lots.empty();
        }

        const size_t first = out.size();
        auto emit = [&](const QString &lotNo, const Decimal &stock, const Decimal &quantity) {
            out.push_back(AssignedRow{i, out.size() > first, lotNo, stock, quantity});
        };

        const Decimal need = rowNeed(produced, row.usage);
        if (need.sign() > 0) {
            Decimal left = need;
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
            if (s.drewNothing) {
                // nothing of this component was drawn by the record: the first lot takes it back
                if (const PoolLot *lot = s.stock.current())
                    emit(lot->lotNo, lot->stock, need);
                else
                    emit(noLot(), Decimal(), need);
                left = Decimal();
            }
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
            if (const PoolLot *lot = s.stock.current())
                emit(lot->lotNo, lot->stock, Decimal());
            else
                emit(noLot(), Decimal(), Decimal());
        }
    }
    return out;
}

} // namespace production
