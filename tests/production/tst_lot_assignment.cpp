// First-in-first-out lot assignment as plain data: needs, pools, splits and the rows without lot.

#include "production/lot_assignment.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace production;

namespace {

// Tests the lot-assignment functions as plain data, with no database. assignLots spreads each
// component row's need over that component's lots in the given order, rowNeeds derives each row's
// need from a record's pieces less what it already issued, and redrawRows rebalances a saved grid
// against lots that others drew meanwhile. Helpers build Decimal values from text and
// ComponentLots from lot and quantity pairs. They render results as strings, so each case in a
// table is a single comparison. A row without a lot shows lot 0 and stock 0, and a row that
// continues the previous one on another lot is marked as split.
Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// "source:lot/stock/qty" per row, split rows marked with a leading "+".
QStringList shown(const std::vector<AssignedRow> &rows)
{
    QStringList out;
    for (const AssignedRow &r : rows)
        out.append(QStringLiteral("%1%2:%3/%4/%5")
                       .arg(r.split ? QStringLiteral("+") : QString())
                       .arg(r.source)
                       .arg(r.lotNo, r.lotStock.toString(), r.quantity.toString()));
    return out;
}

// One row of the table: the component rows with their quantities, the produced count as text, the
// lots per component, and the expected rendering.
struct Case
{
    const char *name;
    std::vector<ComponentRow> rows;
    const char *produced;
    std::map<QString, ComponentLots> lots;
    QStringList expected;
};

// inStock keeps the order given, which assignLots is expected to follow. drawn lists what the
// record already took, and it is used when the count is lowered.
ComponentLots stock(std::initializer_list<std::pair<const char *, const char *>> lots,
                    std::initializer_list<std::pair<const char *, const char *>> drawn = {})
{
    ComponentLots c;
    for (const auto &[lot, qty] : lots)
        c.inStock.push_back(LotStock{QString::fromUtf8(lot), d(qty)});
    for (const auto &[lot, qty] : drawn)
        c.drawn.push_back(LotStock{QString::fromUtf8(lot), d(qty)});
    return c;
}

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

} // namespace

TEST(LotAssignment, Table)
{
    // A worked case, one component on two rows: the needs are 4 × 1 = 4 and 4 × 2 = 8. Row 0 takes
    // 4 of L1's 5, and row 1 takes L1's last 1 and then a split row of 7 from L2.
    const std::vector<Case> cases = {
        // need 18 = (10 + 2) x 1.5
        {"second lot takes the rest", {{A, d("1.5")}}, "12", {{A, stock({{"L1", "5"}, {"L2", "20"}})}},
         {"0:L1/5/5", "+0:L2/20/13"}},
        {"lots run out: a row without lot", {{A, d("1.5")}}, "12", {{A, stock({{"L1", "5"}, {"L2", "4"}})}},
         {"0:L1/5/5", "+0:L2/4/4", "+0:0/0/9"}},
        // the lot query gives advance stock first; the assignment keeps that order
        {"advance stock first", {{A, d("1")}}, "3", {{A, stock({{"선진행재고-7", "2"}, {"L1", "9"}})}},
         {"0:선진행재고-7/2/2", "+0:L1/9/1"}},
        {"stock equal to the need: no split", {{A, d("1")}}, "6", {{A, stock({{"L1", "6"}, {"L2", "9"}})}}, {"0:L1/6/6"}},
        {"two components", {{A, d("2")}, {B, d("1")}}, "3", {{A, stock({{"LA", "10"}})}, {B, stock({{"LB", "1"}})}},
         {"0:LA/10/6", "1:LB/1/1", "+1:0/0/2"}},
        // the second row draws on where the first left off, never beyond a lot's stock
        {"one component on two rows: one pool", {{A, d("1")}, {A, d("2")}}, "4", {{A, stock({{"L1", "5"}, {"L2", "20"}})}},
         {"0:L1/5/4", "1:L1/5/1", "+1:L2/20/7"}},
        {"the same row twice is one need", {{A, d("1")}, {B, d("1")}, {A, d("1")}}, "4",
         {{A, stock({{"L1", "9"}})}, {B, stock({{"LB", "9"}})}}, {"0:L1/9/4", "1:LB/9/4"}},
        {"0.29 x 100 is 29", {{A, d("0.29")}}, "100", {{A, stock({{"L1", "100"}})}}, {"0:L1/100/29"}},
        {"need 1.5 truncates to 1", {{A, d("0.5")}}, "3", {{A, stock({{"L1", "100"}})}}, {"0:L1/100/1"}},
        {"need 4.5 on a lot of 4: no zero row", {{A, d("1.5")}}, "3", {{A, stock({{"L1", "4"}, {"L2", "7"}})}},
         {"0:L1/4/4"}},
        {"a receipt without lot is never first", {{A, d("1")}}, "5", {{A, stock({{"", "50"}, {"L1", "3"}})}},
         {"0:L1/3/3", "+0:0/0/2"}},
        {"lots without stock are no lots", {{A, d("1")}}, "5", {{A, stock({{"L0", "0"}, {"L1", "-4"}})}}, {"0:0/0/5"}},
        {"no lot at all", {{A, d("1")}}, "5", {}, {"0:0/0/5"}},
        {"no change: first lot shown with 0", {{A, d("1")}, {B, d("1")}}, "0", {{A, stock({{"L1", "7.9"}})}},
         {"0:L1/7/0", "1:0/0/0"}},
        // a lowered count gives back to the lots the record drew from, the latest first
        {"a lowered count returns to the lots drawn", {{A, d("1")}}, "-7",
         {{A, stock({{"L1", "3"}, {"L2", "10"}}, {{"L2", "5"}, {"L1", "4"}})}}, {"0:L2/10/-5", "+0:L1/3/-2"}},
        {"returning more than was drawn: the rest without lot", {{A, d("1")}}, "-7",
         {{A, stock({{"L1", "3"}}, {{"L1", "4"}})}}, {"0:L1/3/-4", "+0:0/0/-3"}},
        {"a lowered count with nothing drawn: the first lot", {{A, d("1")}}, "-2", {{A, stock({{"L1", "3"}})}},
         {"0:L1/3/-2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(assignLots(c.rows, d(c.produced), c.lots)), c.expected);
    }
}

TEST(LotAssignment, RowsOfOneComponentTakeExactlyTheirNeedsAndNoLotMoreThanItsStock)
{
    const std::vector<ComponentRow> rows = {{A, d("0.7")}, {B, d("3")}, {A, d("1.3")}};
    std::map<QString, ComponentLots> lots = {{A, stock({{"L1", "3"}, {"L2", "2.5"}, {"L3", "4"}})}};
    const auto out = assignLots(rows, d("9"), lots);
    // Rows 0 and 2 both draw on A's single pool. Their needs are 6 and 11, 17 in all. L2's 2.5
    // yields only 2, so 3 + 2 + 4 = 9 come from lots and 8 go without a lot.
    Decimal a;
    std::map<QString, Decimal> perLot;
    for (const AssignedRow &r : out)
        if (rows[size_t(r.source)].component == A) {
            a += r.quantity;
            perLot[r.lotNo] += r.quantity;
        }
    EXPECT_EQ(a, rowNeed(d("9"), d("0.7")) + rowNeed(d("9"), d("1.3")));   // 6 + 11
    EXPECT_EQ(perLot[QStringLiteral("L1")], d("3"));
    EXPECT_EQ(perLot[QStringLiteral("L2")], d("2"));
    EXPECT_EQ(perLot[QStringLiteral("L3")], d("4"));
    EXPECT_EQ(perLot[QStringLiteral("0")], d("8"));
}

TEST(LotAssignment, TheNeedsAreTheRecordsPiecesLessWhatItIssued)
{
    struct NeedCase
    {
        const char *name;
        std::vector<ComponentRow> rows;
        const char *pieces;
        std::map<QString, Decimal> issued;
        QStringList expected;
    };
    // Worked: 1.5 × 13 = 19.5 truncates to 19, less 7 issued, which gives 12. With two rows of A
    // needing 10 and 20, an issue of 14 clears the first row's 10 and then takes 4 off the second,
    // which gives 0 and 16.
    const std::vector<NeedCase> cases = {
        {"nothing issued: every piece", {{A, d("1")}, {B, d("2")}}, "198", {}, {"198", "396"}},
        {"defects stored before a reload, issued without them", {{A, d("1")}, {B, d("2")}}, "198", {{A, d("195")}, {B, d("390")}},
         {"3", "6"}},
        {"fractions truncate over the record's pieces", {{A, d("1.5")}}, "13", {{A, d("7")}}, {"12"}},
        {"one component on two rows: the first row takes the issue off first", {{A, d("1")}, {A, d("2")}}, "10", {{A, d("14")}},
         {"0", "16"}},
        {"issued beyond the need: the last row gives back", {{A, d("1")}, {A, d("2")}}, "4", {{A, d("15")}}, {"0", "-3"}},
        {"a repeated row needs nothing", {{A, d("1")}, {A, d("1")}}, "5", {}, {"5", "0"}},
    };
    for (const NeedCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const Decimal &n : rowNeeds(c.rows, d(c.pieces), c.issued))
            got << n.toString();
        EXPECT_EQ(got, c.expected);
    }
}

TEST(LotAssignment, ASaveRedrawsWhatOtherTerminalsTookMeanwhile)
{
    // Entries are given as component, lot and quantity, while ConsumedRow takes the quantity
    // before the lot.
    auto rows = [](std::initializer_list<std::tuple<const char *, const char *, const char *>> list) {
        std::vector<ConsumedRow> out;
        for (const auto &[component, lot, qty] : list)
            out.push_back(ConsumedRow{QString::fromUtf8(component), d(qty), QString::fromUtf8(lot)});
        return out;
    };
    auto text = [](const std::vector<ConsumedRow> &r) {
        QStringList out;
        for (const ConsumedRow &c : r)
            out << c.component + QLatin1Char(':') + c.lot + QLatin1Char('/') + c.quantity.toString();
        return out;
    };
    auto lots = [](std::initializer_list<std::pair<const char *, const char *>> list) {
        std::vector<LotStock> out;
        for (const auto &[lot, qty] : list)
            out.push_back(LotStock{QString::fromUtf8(lot), d(qty)});
        return out;
    };
    struct RedrawCase
    {
        const char *name;
        std::vector<ConsumedRow> grid;
        // then and now map a component to a quantity. In the case where another save was posted
        // meanwhile, then 0 and now 15 cut the grid's 18 down to 3, which stays on L1.
        std::map<QString, Decimal> then, now;
        std::map<QString, std::vector<LotStock>> stock;
        QStringList expected;
    };
    // Worked, 'lots run out': L1 now holds 4 of the 10 shown, so 6 are short. L2's 3 are appended
    // as a new row after the row without a lot, and that row takes the other 3, which gives 2 + 3
    // = 5.
    const std::vector<RedrawCase> cases = {
        {"nobody drew: as the grid shows", rows({{"A", "L1", "5"}, {"A", "L2", "13"}, {"B", "0", "24"}}), {}, {},
         {{A, lots({{"L1", "5"}, {"L2", "20"}})}}, {"A:L1/5", "A:L2/13", "B:0/24"}},
        {"the first lot drawn: the next lot takes the rest", rows({{"A", "L1", "10"}}), {}, {},
         {{A, lots({{"L1", "4"}, {"L2", "20"}})}}, {"A:L1/4", "A:L2/6"}},
        {"into a lot the grid already draws on", rows({{"A", "L1", "10"}, {"A", "L2", "3"}}), {}, {},
         {{A, lots({{"L1", "4"}, {"L2", "20"}})}}, {"A:L1/4", "A:L2/9"}},
        {"lots run out: onto the row without lot", rows({{"A", "L1", "10"}, {"A", "0", "2"}}), {}, {},
         {{A, lots({{"L1", "4"}, {"L2", "3"}})}}, {"A:L1/4", "A:0/5", "A:L2/3"}},
        {"a lot drawn empty is no lot", rows({{"A", "L1", "6"}}), {}, {}, {}, {"A:L1/0", "A:0/6"}},
        {"another save of the record posted meanwhile", rows({{"A", "L1", "5"}, {"A", "L2", "13"}}), {{A, d("0")}},
         {{A, d("15")}}, {{A, lots({{"L1", "5"}, {"L2", "20"}})}}, {"A:L1/3", "A:L2/0"}},
        {"give-backs stay", rows({{"A", "L1", "-4"}}), {}, {}, {{A, lots({{"L1", "1"}})}}, {"A:L1/-4"}},
    };
    for (const RedrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(redrawRows(c.grid, c.then, c.now, c.stock)), c.expected);
    }
}
