/*
 * Turns the running-work screen's label texts into a save's checked numbers, then into its
 * statement list. checkSave runs first; its SaveCheck, with savedMinutes and consumedRows, fills
 * SaveInput, and saveStatements puts the stock posting before the result update. Each number is
 * parsed as a Decimal, and any label that fails to parse stops the save as Unreadable.
 */
#include "production/save_rules.h"

namespace production {

namespace {

std::optional<Decimal> number(const QString &text)
{
    return Decimal::parse(text);
}

} // namespace

SaveCheck checkSave(const SaveLabels &l, bool interim)
{
    SaveCheck c;
    // All four key labels empty means no record is shown: the save stops without a message.
    if (l.productName.isEmpty() && l.opSeqSub.isEmpty() && l.shift.isEmpty() && l.orderDate.isEmpty()) {
        c.stop = SaveStop::Silent;
        return c;
    }
    // Checked before the count, so a finished product's interim save reports this even at count 0.
    if (interim && l.productKind == QStringLiteral("완제품")) {
        c.stop = SaveStop::FinishedInterim;
        return c;
    }
    const std::optional<Decimal> produced = number(l.produced);
    // Only a count that reads as zero stops here; an unreadable count falls through to Unreadable
    // below.
    if (produced && produced->isZero()) {
        c.stop = SaveStop::ZeroCount;
        return c;
    }
    // Set before the remaining checks so that every early return carries Unreadable.
    c.stop = SaveStop::Unreadable;
    if (!produced || l.opSeqSub.isEmpty() || l.seq.isEmpty() || l.productCode.isEmpty())
        return c;
    if (!interim && !l.moldNo.isEmpty()) {
        const std::optional<Decimal> check = number(l.moldCheck);
        const std::optional<Decimal> shots = number(l.moldShots);
        if (!check || !shots)
            return c;
        // Only warns, never stops: check 10000 and shots 10500 raise the warning.
        c.moldWarning = *check < *shots;
    }
    const auto good = number(l.good), goodLoaded = number(l.goodLoaded), bad = number(l.bad),
               badLoaded = number(l.badLoaded), crew = number(l.crew);
    if (!good || !goodLoaded || !bad || !badLoaded || !crew)
        return c;
    c.good = *good;
    c.goodLoaded = *goodLoaded;
    c.bad = *bad;
    c.badLoaded = *badLoaded;
    c.crew = *crew;
    // "45분" gives mark 2 and 45 minutes; a missing mark, or a mark at index 0, leaves minutes
    // empty.
    const qsizetype mark = l.minutes.indexOf(QStringLiteral("분"));
    if (mark > 0)
        c.minutes = number(l.minutes.left(mark));
    c.stop = SaveStop::Go;
    return c;
}

std::optional<Decimal> savedMinutes(const SaveCheck &check, const SaveLabels &labels, const QString &endDate,
                                    const QString &endTime)
{
    // the minutes between the times the record stores, whatever end time that is (typed or now)
    if (const auto m = minutesBetween(labels.startDate, labels.startTime, endDate, endTime))
        return Decimal(*m);
    if (check.minutes)
        return check.minutes->truncated();
    return std::nullopt;
}

std::optional<std::vector<ConsumedRow>> consumedRows(const std::vector<GridRow> &grid)
{
    std::vector<ConsumedRow> out;
    for (const GridRow &g : grid) {
        // An empty quantity reads 0, but one row that is not a number fails the whole list.
        const std::optional<Decimal> q = Decimal::parseOrZero(g.quantity);
        if (!q)
            return std::nullopt;
        out.push_back(ConsumedRow{g.component, q->truncated(), g.lot});
    }
    return out;
}

StatementList saveStatements(const SaveInput &in)
{
    StatementList out = stockPostingOf(in);
    out.append(resultUpdateOf(in));
    return out;
}

StatementList stockPostingOf(const SaveInput &in)
{
    const SaveLabels &l = in.labels;
    const SaveCheck &c = in.check;
    StockPosting p;
    p.product = l.productCode;
    p.seq = l.seq;
    p.opSeqSub = l.opSeqSub;
    // With posted values the change is good minus what the record already received: good 120 and
    // received 100 give 20; without them, good minus the count loaded with the screen.
    p.goodChange = in.posted ? c.good - in.posted->received : c.good - c.goodLoaded;
    p.processCode = l.processCode;
    p.equipmentCode = l.equipmentCode;
    p.date = in.today;
    p.productKind = l.productKind;
    p.shift = l.shift;
    p.rows = in.rows;
    p.receiptEmployeeNo = l.employeeNo;
    p.lastDate = in.today;
    p.lastTime = in.nowStamp;
    p.memberCode = in.memberCode;
    p.lock = in.lock;
    return stockPostingStatements(p);
}

StatementList resultUpdateOf(const SaveInput &in)
{
    const SaveLabels &l = in.labels;
    const SaveCheck &c = in.check;
    ResultUpdate r;
    r.seq = l.seq;
    r.opSeqSub = l.opSeqSub;
    r.product = l.productCode;
    r.good = c.good;
    r.bad = c.bad;
    r.loadedGood = c.goodLoaded;
    r.endDate = in.today;
    r.endTime = in.endTime;
    r.minutes = in.minutes;
    r.crew = c.crew;
    r.employeeNo = l.employeeNo;
    // An interim save keeps the order running ("2"); the end save finishes it ("3").
    r.status = in.interim ? QStringLiteral("2") : QStringLiteral("3");
    r.startDate = l.orderDate;
    r.startTime = l.startTime;
    r.mold = l.moldNo;
    // With posted values, good 120 and bad 5 over 100 posted shots give 25; without them, good
    // loaded 100 and bad loaded 3 give 20 + 2 = 22.
    r.shots = in.posted ? c.good + c.bad - in.posted->shots : (c.good - c.goodLoaded) + (c.bad - c.badLoaded);
    r.lastDate = in.today;
    r.lastTime = in.nowStamp;
    r.memberCode = in.memberCode;
    r.refusedLastDate = in.refusedLastDate;
    r.refusedLastTime = in.refusedLastTime;
    return resultUpdateStatements(r);
}

} // namespace production
