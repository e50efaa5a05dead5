/*
 * Builds the SQL text for the running-work screen's defect and downtime entry dialogs from plain
 * values. Each list query gives one row per code, joined with the shown record's saved entry. Each
 * save turns every row into an insert, delete, update or nothing, as chosen by writeFor. Strings
 * are written through lit, which escapes them with ModFN::gfSqlQuote and wraps them in single
 * quotes, while counts are written bare through num. defectSave also sums the quantities and ends
 * with an update of the record's Bad_Qty; downtimeSave gives only the per-row statements.
 */
#include "production/entries.h"

#include "core/ModFN.h"
#include "production/worklist_sql.h"

#include <cmath>

namespace production::entries {

namespace {

// Escapes the text without adding the enclosing quotes; lit is its only caller here.
QString q(const QString &text)
{
    return ModFN::gfSqlQuote(text);
}

// Builds a quoted literal for the statements, so an empty QString is written as ''.
QString lit(const QString &text)
{
    return QLatin1Char('\'') + q(text) + QLatin1Char('\'');
}

// The member code is pasted as it stands: gGlbl_MemberCode already holds it quoted.
QString member(const Stamp &stamp)
{
    return QLatin1Char('\'') + stamp.member + QLatin1Char('\'');
}

// Writes a number in decimal without quotes; downtimeSave wraps some of these in lit so they go
// out as quoted text.
QString num(qint64 n)
{
    return QString::number(n);
}

} // namespace

// The order of the checks decides each case. Unsaved, shown "5", value 5 gives Insert. Saved,
// shown "" gives Delete. Saved, shown "7" gives Update. Unsaved, shown "0.0", value 0 gives
// Nothing.
Write writeFor(bool saved, const QString &shownText, qint64 value)
{
    const QString shown = shownText.isEmpty() ? QStringLiteral("0") : shownText;
    // Checked first, so an unsaved row with a non-zero value is inserted even if its shown text
    // reads "0".
    if (!saved && value != 0)
        return Write::Insert;
    // This is an exact text comparison: " 0" or "0.0" is not "0", so a saved row showing such text
    // is updated rather than deleted.
    if (shown == QLatin1String("0"))
        return Write::Delete;
    if (saved)
        return Write::Update;
    return Write::Nothing;
}

// Trims the text first, so " 12 " reads 12. "12.0" fails as an integer but passes the double path
// as 12. "12.5" and "abc" give std::nullopt.
std::optional<qint64> cellNumber(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // A number cell may keep a value with a decimal point ("12.0"); its whole part counts.
    // A value beyond 64 bits is no count (and is not cast, which would be undefined).
    const double d = v.toDouble(&ok);
    // 9.2e18 is just under qint64's maximum of about 9.22e18, so the cast is reached only for a
    // value it can hold. The equality test then rejects any fractional part.
    if (ok && std::abs(d) < 9.2e18 && d == double(qint64(d)))
        return qint64(d);
    return std::nullopt;
}

// ---- defect quantities --------------------------------------------------------------------

QString defectList(const QString &recordKey, const QString &processCode, const QString &productCode)
{
    // Lists every code registered for the process in B_PROCESSBAD1, joined to B_PROCESSBAD for its
    // name. P_BADQTY is left-joined on code and record key, so a code without an entry still
    // appears: its IDX is null, and ISNULL gives quantity 0 and remark ''. The record key, process
    // and product are echoed as constant columns, so each row carries them into the save.
    return sql::lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    PBAD.idx AS [IDX],"),
        QStringLiteral("    ") + lit(recordKey) + QStringLiteral(" AS [생산실적순번],"),
        QStringLiteral("    ") + lit(processCode) + QStringLiteral(" AS [공정코드],"),
        QStringLiteral("    ") + lit(productCode) + QStringLiteral(" AS [제품코드],"),
        QStringLiteral("    BPRO.ProcessBad_code AS [공정불량코드],"),
        QStringLiteral("    BPRO.PROCESSBAD_NAME AS [공정불량명],"),
        QStringLiteral("    ISNULL(Bad_Qty,0) AS [불량수량],"),
        QStringLiteral("    isnull(PBAD.bigo,'') AS [비고]"),
        QStringLiteral("FROM B_PROCESSBAD BPRO"),
        QStringLiteral("LEFT JOIN P_BADQTY PBAD ON PBAD.ProcessBad_code = BPRO.ProcessBad_code"),
        QStringLiteral("    AND PBAD.op_seq_sub = ") + lit(recordKey),
        // one row per code, however often the code is registered for the process
        QStringLiteral("JOIN (SELECT DISTINCT processbad_code FROM B_PROCESSBAD1"),
        QStringLiteral("      WHERE process_code = ") + lit(processCode) + QStringLiteral(") B_PR1"),
        QStringLiteral("    ON B_PR1.processbad_code = BPRO.ProcessBad_code"),
        QStringLiteral("ORDER BY BPRO.processbad_name"),
    });
}

DefectSave defectSave(const QList<DefectRow> &rows, const QString &recordKey, const QString &equipment,
                      const Stamp &stamp)
{
    DefectSave out;
    // Takes the first 11 characters of the record key, which are written to Op_seq; QString::left
    // returns a shorter key whole.
    const QString opSeq = recordKey.left(11);
    for (const DefectRow &r : rows) {
        // Adds every row's quantity whichever write the row gets, so rows of 3, 0 and 2 set
        // Bad_Qty to 5.
        out.total += r.qty;
        // A row counts as saved when it came back from defectList with an idx.
        switch (writeFor(!r.idx.isEmpty(), r.shownQty, r.qty)) {
        case Write::Insert:
            // Writes Prod_No and Seq empty, and puts the member code in both Employee_no and
            // User_Id.
            out.statements.append(sql::lines({
                QStringLiteral("INSERT INTO P_BADQTY"),
                QStringLiteral("(Prod_No, Seq, Op_seq, Op_seq_sub, ProcessBad_code, Bad_Qty, Process_Code,"),
                QStringLiteral(" EquipMent_Code, Bigo, Product_code, Employee_no, Last_Date, Last_Time, User_Id)"),
                QStringLiteral("VALUES ('', '', ") + lit(opSeq) + QStringLiteral(", ") + lit(recordKey) + QStringLiteral(", ")
                    + lit(r.defectCode) + QStringLiteral(", ") + num(r.qty) + QStringLiteral(", ") + lit(r.processCode)
                    + QStringLiteral(", ") + lit(equipment) + QStringLiteral(", ") + lit(r.remark) + QStringLiteral(", ")
                    + lit(r.productCode) + QStringLiteral(", ") + member(stamp) + QStringLiteral(", ")
                    + lit(stamp.date) + QStringLiteral(", ") + lit(stamp.time) + QStringLiteral(", ")
                    + member(stamp) + QStringLiteral(")"),
            }));
            break;
        case Write::Delete:
            // The delete is keyed by record key and defect code, not by idx.
            out.statements.append(sql::lines({
                QStringLiteral("    DELETE  P_BADQTY"),
                QStringLiteral("    WHERE op_seq_sub = ") + lit(recordKey),
                QStringLiteral("    and processbad_code = ") + lit(r.defectCode),
            }));
            break;
        case Write::Update:
            // The update uses the same key as the delete and rewrites the quantity, the remark and
            // the audit stamp.
            out.statements.append(sql::lines({
                QStringLiteral("    UPDATE  P_BADQTY"),
                QStringLiteral("    SET"),
                QStringLiteral("        BAD_QTY = ") + num(r.qty) + QLatin1Char(','),
                QStringLiteral("        BIGO = ") + lit(r.remark) + QLatin1Char(','),
                QStringLiteral("        Employee_no = ") + member(stamp) + QLatin1Char(','),
                QStringLiteral("        User_id = ") + member(stamp) + QLatin1Char(','),
                QStringLiteral("        last_date = ") + lit(stamp.date) + QLatin1Char(','),
                QStringLiteral("        last_time = ") + lit(stamp.time),
                QStringLiteral("    WHERE op_seq_sub = ") + lit(recordKey),
                QStringLiteral("    and processbad_code = ") + lit(r.defectCode),
            }));
            break;
        case Write::Nothing:
            break;
        }
    }
    // Appended after all row statements, even for an empty row list; in that case Bad_Qty is set
    // to 0.
    out.statements.append(sql::lines({
        QStringLiteral("UPDATE P_SM"),
        QStringLiteral("SET"),
        QStringLiteral("    Bad_Qty = ") + num(out.total),
        QStringLiteral("FROM P_SANGSAN_MASTER P_SM"),
        QStringLiteral("WHERE"),
        QStringLiteral("    P_SM.Op_seq_sub=") + lit(recordKey),
    }));
    return out;
}

// ---- downtime minutes ---------------------------------------------------------------------

QString downtimeList(const QString &recordKey, const QString &productCode)
{
    // Starts from every code in B_BIGADONG, with no process filter, and joins B_BIGADONG again for
    // the name. P_BIGADONG is left-joined on code and record key, so a code without an entry lists
    // 0 minutes and a null idx.
    return sql::lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    p_bi.idx AS [idx],"),
        QStringLiteral("    ") + lit(recordKey) + QStringLiteral(" AS [생산실적순번],"),
        QStringLiteral("    ") + lit(productCode) + QStringLiteral(" AS [제품코드],"),
        QStringLiteral("    b_bi1.bigadong_code AS [비가동코드],"),
        QStringLiteral("    b_bi.bigadong_name AS [비가동명],"),
        QStringLiteral("    ISNULL(p_bi.min,0) AS [비가동시간]"),
        QStringLiteral("FROM B_BIGADONG b_bi1"),
        QStringLiteral("LEFT JOIN B_BIGADONG b_bi ON b_bi.bigadong_code = b_bi1.bigadong_code"),
        QStringLiteral("LEFT JOIN P_BIGADONG p_bi ON p_bi.Bigadong_Code = b_bi.bigadong_code"),
        QStringLiteral("    AND p_bi.op_seq_sub = ") + lit(recordKey),
        QStringLiteral("ORDER BY b_bi1.bigadong_code"),
    });
}

QStringList downtimeSave(const QList<DowntimeRow> &rows, const QString &recordKey, const QString &equipment,
                         qint64 crewSize, const Stamp &stamp)
{
    QStringList out;
    // Op_seq takes the first 11 characters of the record key, as in defectSave.
    const QString opSeq = recordKey.left(11);
    // An empty QString, which lit writes as '' in both the insert and the update.
    const QString remark;   // the dialog has no remark column
    for (const DowntimeRow &r : rows) {
        switch (writeFor(!r.idx.isEmpty(), r.shownMin, r.minutes)) {
        case Write::Insert:
            // Writes the crew size and the minutes as quoted text through lit(num(...)). Biga_date
            // and Last_Date both take the stamp date.
            out.append(sql::lines({
                QStringLiteral("INSERT INTO P_BIGADONG"),
                QStringLiteral("(Prod_No, Seq, Op_seq, Op_seq_sub, bigadong_code, employee_su, Min, EquipMent_Code,"),
                QStringLiteral(" Bigo, Biga_date, Last_Date, Last_Time, User_Id)"),
                QStringLiteral("VALUES ('', '', ") + lit(opSeq) + QStringLiteral(", ") + lit(recordKey) + QStringLiteral(", ")
                    + lit(r.code) + QStringLiteral(", ") + lit(num(crewSize)) + QStringLiteral(", ") + lit(num(r.minutes))
                    + QStringLiteral(", ") + lit(equipment) + QStringLiteral(", ") + lit(remark) + QStringLiteral(", ")
                    + lit(stamp.date) + QStringLiteral(", ") + lit(stamp.date) + QStringLiteral(", ") + lit(stamp.time)
                    + QStringLiteral(", ") + member(stamp) + QStringLiteral(")"),
            }));
            break;
        case Write::Delete:
            out.append(sql::lines({
                QStringLiteral("    DELETE  P_BIGADONG"),
                QStringLiteral("    WHERE op_seq_sub = ") + lit(recordKey),
                QStringLiteral("    and bigadong_code = ") + lit(r.code),
            }));
            break;
        case Write::Update:
            // Here min is written bare while employee_su is quoted. Biga_date is refreshed to the
            // save's date.
            out.append(sql::lines({
                QStringLiteral("    UPDATE  P_BIGADONG"),
                QStringLiteral("    SET"),
                QStringLiteral("        min = ") + num(r.minutes) + QLatin1Char(','),
                QStringLiteral("        BIGO = ") + lit(remark) + QLatin1Char(','),
                QStringLiteral("        employee_su = ") + lit(num(crewSize)) + QLatin1Char(','),
                QStringLiteral("        biga_date = ") + lit(stamp.date) + QLatin1Char(','),
                QStringLiteral("        User_id = ") + member(stamp) + QLatin1Char(','),
                QStringLiteral("        last_date = ") + lit(stamp.date) + QLatin1Char(','),
                QStringLiteral("        last_time = ") + lit(stamp.time),
                QStringLiteral("    WHERE op_seq_sub = ") + lit(recordKey),
                QStringLiteral("    and bigadong_code = ") + lit(r.code),
            }));
            break;
        case Write::Nothing:
            break;
        }
    }
    // Unlike defectSave, no total statement follows, so an empty row list gives an empty list.
    return out;
}

} // namespace production::entries
