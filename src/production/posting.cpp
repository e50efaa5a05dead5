/*
 * Turns the plain save structs into SQL text for the plant database, pairing each statement with
 * the number of rows it must change in a StatementList. Lines builds statement text line by line,
 * q puts values inside string literals, and signedTerm writes signed amounts after a column value.
 * movementStatements is the building block for stock: stockPostingStatements calls it once per
 * movement, in a fixed order, beside its own lot-number, lot-history and receipt statements.
 * resultUpdateStatements builds the work-order, record and mould-shot statements, and
 * minutesBetween works out a run's length from date and time text. No state is shared between
 * calls.
 */
#include "production/posting.h"

#include "core/ModFN.h"

#include <QDateTime>

namespace production {

namespace {

// A statement as lines, each preceded by one line feed.
class Lines
{
public:
    // Each line starts with a line feed, so the lines never run together and the finished text
    // begins with a line feed.
    Lines &operator<<(const QString &line)
    {
        m_text += QLatin1Char('\n');
        m_text += line;
        return *this;
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

QString q(const QString &text)
{
    // Runs the value through ModFN::gfSqlQuote and then wraps it in single quotes, so it enters
    // the statement as a string literal.
    return QLatin1Char('\'') + ModFN::gfSqlQuote(text) + QLatin1Char('\'');
}

// "+ 5" or "- 5": a signed amount after a value, never "- -5" (which would open a comment).
QString signedTerm(const Decimal &amount)
{
    // For example, 5 gives "+ 5", -5 gives "- 5", and 0 gives "+ 0", because only a sign below
    // zero takes the minus branch.
    return amount.sign() < 0 ? QStringLiteral("- ") + (-amount).toString() : QStringLiteral("+ ") + amount.toString();
}

QString ledgerName(Ledger l)
{
    // Any ledger other than FinishedGoods maps to the work-in-process table.
    return l == Ledger::FinishedGoods ? QStringLiteral("P_PRODUCT_STORE") : QStringLiteral("S_PRODUCT_STORE");
}

bool isFinished(const QString &kind)
{
    // The text must match exactly; it is not trimmed or changed in case.
    return kind == QStringLiteral("완제품");
}

} // namespace

QString producedLot(const QString &seq, const QString &shift)
{
    // If seq is shorter than 8 characters, all of it is kept. For example, "ABCDEFGH123" with "주간"
    // gives "ABCDEFGH/A", and the same key with any other shift text gives "ABCDEFGH/B".
    return seq.left(8) + QLatin1Char('/') + (shift == QStringLiteral("주간") ? QLatin1Char('A') : QLatin1Char('B'));
}

StatementList movementStatements(const Movement &m, const QString &memberCode, BalanceLock lock)
{
    const QString ledger = ledgerName(m.ledger);
    // For example, a receipt of 5 moves the balance by +5 and an issue of 5 moves it by -5. An
    // issue of -3 moves it by +3, which gives material back.
    const Decimal change = m.receipt ? m.quantity : -m.quantity;   // what the balance moves by
    const QString product = q(m.product);
    const QString date = q(m.date);
    StatementList out;

    Lines shift;
    // Only rows dated strictly after the movement are shifted, so rows on the movement's own date
    // keep their balance. There may be no such rows, which is why the row count is not checked.
    shift << QStringLiteral("Update ") + ledger << QStringLiteral("Set Jego_Su = Jego_Su ") + signedTerm(change)
          << QStringLiteral(" WHERE product_code = ") + product + QStringLiteral(" And reg_date > ") + date;
    out.add(shift.text(), StatementList::kAnyRows);

    const QString numberCols = m.receipt ? QStringLiteral("IPGO_NO, IPGO_NO_SUB") : QStringLiteral("CULGO_NO, CULGO_NO_SUB");
    const QString qtyCol = m.receipt ? QStringLiteral("IPGO_SU") : QStringLiteral("CULGO_SU");
    // The lock hint is added only for ReadRows; with None, the balance read carries no hint.
    const QString hint = lock == BalanceLock::ReadRows ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString();
    Lines insert;
    // Written as INSERT … SELECT from the product master. The subquery takes the balance of the
    // latest row on or before the date, with ties broken by the highest idx, or 0 if there is
    // none, and adds the change. For example, a last balance of 100 and an issue of 5 gives 95.
    // The last date and time come from the server's getdate(), not from the terminal, and
    // memberCode is put between quotes exactly as given.
    insert << QStringLiteral("INSERT INTO ") + ledger + QStringLiteral(" (") + numberCols + QStringLiteral(", PRODUCT_CODE, ")
                  + qtyCol + QStringLiteral(", CULGO_TYPE, lot_no, JEGO_SU, REG_DATE, last_date, last_time, user_id)")
           << QStringLiteral(" SELECT ") + q(m.number) + QStringLiteral(", ") + q(m.numberSub) + QStringLiteral(", ")
                  + product + QStringLiteral(", ") + m.quantity.toString() + QStringLiteral(", ") + q(m.type)
                  + QStringLiteral(", ") + q(m.lot) + QStringLiteral(",")
           // the balance of the latest row of the product dated on or before the movement
           << QStringLiteral("ISNULL((SELECT TOP 1 C.JEGO_SU FROM ") + ledger + QStringLiteral(" C") + hint
           << QStringLiteral("  WHERE C.PRODUCT_CODE = ") + product + QStringLiteral(" AND C.REG_DATE <= ") + date
           << QStringLiteral("  ORDER BY C.REG_DATE DESC, C.idx DESC), 0) ") + signedTerm(change) + QStringLiteral(",")
           << date + QStringLiteral(", substring(convert(varchar, getdate(), 121),1,10), "
                                    "replace(convert(varchar, getdate(), 108),':',''), '")
                  + memberCode + QLatin1Char('\'')
           << QStringLiteral("From B_PRODUCT_MASTER AA")
           << QStringLiteral(" WHERE AA.PRODUCT_CODE = ") + product;
    // a product the master does not hold inserts nothing: the save must not pass for done
    out.add(insert.text(), 1);
    // Always returns two statements: the shift, which is not row-checked, then the insert, which
    // must add exactly one row.
    return out;
}

StatementList stockPostingStatements(const StockPosting &p)
{
    StatementList out;
    const QString lot = producedLot(p.seq, p.shift);
    // The first 11 characters of the record key become the movement number of every movement this
    // posting writes.
    const QString opSeq = p.opSeqSub.left(11);

    Lines lotNo;
    lotNo << QStringLiteral("UPDATE P_SM") << QStringLiteral("SET") << QStringLiteral("lot_no =") + q(lot)
          << QStringLiteral("FROM P_SANGSAN_MASTER P_SM") << QStringLiteral("WHERE")
          << QStringLiteral("P_SM.Op_seq_sub=") + q(p.opSeqSub);
    // Stamps the produced lot on the record. The statement must change exactly one record row, or
    // the whole list fails.
    out.add(lotNo.text(), 1);

    // Each movement takes its number, its sub key, the posting date, the member code and the lock
    // from the posting; only the ledger, direction, product, quantity, type and lot vary.
    auto move = [&](Ledger ledger, bool receipt, const QString &product, const Decimal &qty, const QString &type,
                    const QString &lotNumber) {
        out.append(movementStatements(Movement{ledger, receipt, product, qty, type, lotNumber, opSeq, p.opSeqSub, p.date},
                                      p.memberCode, p.lock));
    };

    // Posted even when goodChange is 0 or below. A lowered count of 3 gives a receipt of -3,
    // written as IPGO_SU -3 with the balance moved by "- 3".
    move(Ledger::WorkInProcess, true, p.product, p.goodChange, QStringLiteral("재공품추가"), lot);

    for (const ConsumedRow &row : p.rows) {
        // The grid quantity is cut to whole units with truncated(). A row that comes to zero, such
        // as 0.4, posts neither a movement nor a history row.
        const Decimal qty = row.quantity.truncated();
        if (qty.isZero())
            continue;
        move(Ledger::WorkInProcess, false, row.component, qty, QStringLiteral("재공품소모"), row.lot);
        Lines history;
        // Links the produced lot to the component lot it drew from. culgo_no_sub is always left
        // empty, and an empty process code is stored as the text "Empty".
        history << QStringLiteral("INSERT INTO S_LOT_HISTORY")
                << QStringLiteral("(ipgo_no_sub") << QStringLiteral(",ipgo_product_code") << QStringLiteral(",culgo_no_sub")
                << QStringLiteral(",culgo_product_code") << QStringLiteral(",lot_no") << QStringLiteral(",culgo_lot_no")
                << QStringLiteral(",process_code") << QStringLiteral(",equipment_code") << QStringLiteral(",reg_date)")
                << QStringLiteral("Values")
                << QStringLiteral("(") + q(p.opSeqSub) + QStringLiteral(",") + q(p.product) + QStringLiteral(",''")
                       + QStringLiteral(",") + q(row.component) + QStringLiteral(",") + q(lot) + QStringLiteral(",")
                       + q(row.lot) + QStringLiteral(",")
                       + q(p.processCode.isEmpty() ? QStringLiteral("Empty") : p.processCode) + QStringLiteral(",")
                       + q(p.equipmentCode) + QStringLiteral(",") + q(p.date) + QStringLiteral(")");
        out.add(history.text(), 1);
    }

    // Only a finished product moves on from work in process. The order is: an issue of the same
    // good change from that ledger, then the P_PRODUCT_IPGO receipt row, then the receipt into the
    // finished-goods ledger.
    if (isFinished(p.productKind)) {
        move(Ledger::WorkInProcess, false, p.product, p.goodChange, QStringLiteral("제품투입"), lot);
        Lines receipt;
        receipt << QStringLiteral("Insert into P_PRODUCT_IPGO")
                << QStringLiteral("(ipgo_no, ipgo_no_sub, ipgo_date, product_code, lot_no, operation_no_sub, ipgo_su,"
                                  " palette_su, ipgo_price, ipgo_price_sum, bigo, employee_no, last_date, last_time, user_id)")
                << QStringLiteral("Values")
                << QStringLiteral("(") + q(opSeq) + QStringLiteral(",") + q(p.opSeqSub) + QStringLiteral(",") + q(p.date)
                       + QStringLiteral(",") + q(p.product) + QStringLiteral(",") + q(lot) + QStringLiteral(",")
                       + q(p.opSeqSub) + QStringLiteral(",") + p.goodChange.toString() + QStringLiteral(",0,0,0,'',")
                       + q(p.receiptEmployeeNo) + QStringLiteral(",") + q(p.lastDate) + QStringLiteral(",")
                       + q(p.lastTime) + QStringLiteral(",'") + p.memberCode + QStringLiteral("')");
        out.add(receipt.text(), 1);
        move(Ledger::FinishedGoods, true, p.product, p.goodChange, QStringLiteral("제품입고"), lot);
    }
    return out;
}

StatementList resultUpdateStatements(const ResultUpdate &r)
{
    StatementList out;
    Lines order;
    // Writes the good and bad counts and the status to the work order. It must change exactly one
    // row.
    order << QStringLiteral("UPDATE P_SM") << QStringLiteral("SET") << QStringLiteral("Qty = ") + r.good.toString() + QStringLiteral(",")
          << QStringLiteral("Bad_Qty = ") + r.bad.toString() + QStringLiteral(",")
          << QStringLiteral("end_yn = ") + q(r.status) << QStringLiteral("FROM B_JAKUPJISI_MASTER P_SM")
          << QStringLiteral("Where P_SM.Seq = ") + q(r.seq)
          // only a running order: a second end of the same order changes nothing and fails
          << QStringLiteral("And P_SM.end_yn = '2'");
    out.add(order.text(), 1);

    Lines record;
    // Writes the counts, times, crew, employee and stamp to the record. Like the order update, it
    // must change exactly one row.
    record << QStringLiteral("UPDATE P_SM") << QStringLiteral("SET") << QStringLiteral("Qty=") + r.good.toString() + QStringLiteral(",")
           << QStringLiteral("Bad_Qty=") + r.bad.toString() + QStringLiteral(",")
           << QStringLiteral("EDATE=") + q(r.endDate) + QStringLiteral(",") << QStringLiteral("ETIME=") + q(r.endTime) + QStringLiteral(",")
           << QStringLiteral("SDATE=") + q(r.startDate) + QStringLiteral(",")
           << QStringLiteral("STIME=") + q(r.startTime) + QStringLiteral(",")
           << QStringLiteral("MIN='") + r.minutes.toString() + QStringLiteral("',")
           << QStringLiteral("EMPLOYEE_SU ='") + r.crew.toString() + QStringLiteral("',")
           << QStringLiteral("employee_no =") + q(r.employeeNo) + QStringLiteral(",")
           << QStringLiteral("Last_date=") + q(r.lastDate) + QStringLiteral(",")
           << QStringLiteral("Last_time=") + q(r.lastTime) + QStringLiteral(",")
           << QStringLiteral("User_id='") + r.memberCode + QStringLiteral("'") << QStringLiteral("FROM P_SANGSAN_MASTER P_SM")
           << QStringLiteral("WHERE") << QStringLiteral("P_SM.Op_seq_sub=") + q(r.opSeqSub)
           // only while the record holds what the screen loaded: a save cannot be posted twice
           << QStringLiteral("And ISNULL(P_SM.Qty, 0) = ") + r.loadedGood.toString();
    // The clause is added only when at least one part of the refused stamp is non-empty. Through
    // ISNULL, a null Last_date or Last_time compares as an empty text.
    if (!r.refusedLastDate.isEmpty() || !r.refusedLastTime.isEmpty())
        record << QStringLiteral("And NOT (ISNULL(P_SM.Last_date, '') = ") + q(r.refusedLastDate)
                      + QStringLiteral(" And ISNULL(P_SM.Last_time, '') = ") + q(r.refusedLastTime) + QStringLiteral(")");
    out.add(record.text(), 1);

    // A shot row is written only when a mould is given. Its quantity is r.shots, and its work date
    // is the end date.
    if (!r.mold.isEmpty()) {
        Lines shots;
        shots << QStringLiteral("Insert Into  B_METALLIC_COUNT")
              << QStringLiteral("(Op_Seq_sub, mold_no, Product_Code, Qty, jakup_Date, Last_date, Last_time, User_id)")
              << QStringLiteral(" Values ")
              << QStringLiteral("(") + q(r.opSeqSub) + QStringLiteral(",") + q(r.mold) + QStringLiteral(",") + q(r.product)
                     + QStringLiteral(",") + r.shots.toString() + QStringLiteral(",") + q(r.endDate) + QStringLiteral(",")
                     + q(r.lastDate) + QStringLiteral(",") + q(r.lastTime) + QStringLiteral(",'") + r.memberCode
                     + QStringLiteral("')");
        out.add(shots.text(), 1);
    }
    return out;
}

std::optional<qint64> minutesBetween(const QString &startDate, const QString &startTime, const QString &endDate,
                                     const QString &endTime)
{
    const QDate sd = QDate::fromString(startDate, QStringLiteral("yyyy-MM-dd"));
    const QDate ed = QDate::fromString(endDate, QStringLiteral("yyyy-MM-dd"));
    // Times are trimmed and read as "H:mm", so both "8:05" and "08:05" are accepted. Date text
    // must be exactly "yyyy-MM-dd".
    const QTime st = QTime::fromString(startTime.trimmed(), QStringLiteral("H:mm"));
    const QTime et = QTime::fromString(endTime.trimmed(), QStringLiteral("H:mm"));
    if (!sd.isValid() || !ed.isValid() || !st.isValid() || !et.isValid())
        return std::nullopt;
    const QDateTime start(sd, st);
    QDateTime end(ed, et);
    // The end moves forward a day only when both dates are the same. For example, 22:00 to 06:00
    // on one date gives 480. An end on an earlier date is not moved and gives a negative count.
    if (ed == sd && et < st)
        end = end.addDays(1);
    // Neither time carries seconds, so the seconds count is a whole number of minutes and the
    // division by 60 leaves no remainder.
    return start.secsTo(end) / 60;
}

} // namespace production
