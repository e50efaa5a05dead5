// The running-work screen's lot assignment, end and interim save: thin layers that read the
// labels and the component grid, call the rules of lot_assignment, save_rules and posting, and
// write the grid or run the save's statement list in one transaction.

#include "production/frm_S_dayReport.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"
#include "platform/system/clock.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/lot_queries.h"
#include "production/save_rules.h"
#include "touch/dialogs.h"

#include <algorithm>
#include <map>

using namespace forms;
using namespace production;

namespace {

const QString kCaption = QStringLiteral("작업지시목록");
const QString kName = QStringLiteral("frm_S_dayReport");
const QString kLotNo = QStringLiteral("LOT NO");

// The save being built: its inputs, and the rows each statement of gGlbl_SqlBatch must change.
struct PendingSave
{
    SaveInput in;
    QList<int> rows;
};
PendingSave &pending()
{
    static PendingSave p;
    return p;
}

// The stamp of the last interim save of a record that reported a failure: its answer may have
// been lost after the commit, so a retry must find the record without that stamp.
struct FailedSave
{
    QString key, date, time;
};
FailedSave &failedSave()
{
    static FailedSave f;
    return f;
}

void appendToBatch(const StatementList &list)
{
    for (qsizetype i = 0; i < list.sql.size(); ++i) {
        gGlbl_SqlBatch.last() = list.sql[i];
        gGlbl_SqlBatch.append(QString());
        pending().rows.append(list.rows[i]);
    }
}

Decimal countOf(const QString &caption)
{
    return Decimal::parseOrZero(caption).value_or(Decimal());
}

// Good and defective pieces counted since the record was loaded.
Decimal producedSinceLoad(DayReportView &v)
{
    return (countOf(v.lblOk_Cnt->Caption()) - countOf(v.lblOk_Cnt2->Caption()))
           + (countOf(v.lblBad_Cnt->Caption()) - countOf(v.lblBad_Cnt2->Caption()));
}

// What the record had issued of each component when the grid's lots were last assigned: the grid
// holds what is still to post on top of it, so that a save can tell what another save of the
// record posted since.
struct GridBasis
{
    QString key;
    std::optional<std::map<QString, Decimal>> issued;
};
GridBasis &gridBasis()
{
    static GridBasis b;
    return b;
}

// The need of each row: the record's pieces, however its counts reached it (the defect dialog
// stores its sum at once, another terminal may have stored counts), less what the record has
// issued. Without the record's issues (a failed read, logged) the pieces counted since the load.
std::vector<Decimal> gridNeeds(DayReportView &v, const std::vector<ComponentRow> &rows)
{
    const QString key = v.lblOp_seq_sub->Caption();
    gridBasis() = GridBasis{key, std::nullopt};
    if (rows.empty())
        return {};
    if (!key.isEmpty())
        gridBasis().issued = readIssued(key, ReadHold::None, kCaption);
    if (!gridBasis().issued) {
        std::vector<Decimal> needs;
        for (const ComponentRow &r : rows)
            needs.push_back(rowNeed(producedSinceLoad(v), r.usage));
        return needs;
    }
    return rowNeeds(rows, countOf(v.lblOk_Cnt->Caption()) + countOf(v.lblBad_Cnt->Caption()), *gridBasis().issued);
}

bool anyNegative(const std::vector<Decimal> &needs)
{
    return std::any_of(needs.begin(), needs.end(), [](const Decimal &n) { return n.sign() < 0; });
}

QString today()
{
    return platform::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

SaveLabels readLabels(frm_S_dayReport &f)
{
    DayReportView &v = f.view();
    SaveLabels l;
    l.productName = v.lblProduct_name->Caption();
    l.opSeqSub = v.lblOp_seq_sub->Caption();
    l.shift = v.lbl_juya->Caption();
    l.orderDate = v.lblJakupdate->Caption();
    l.produced = v.lblJakup_Cnt->Caption();
    l.moldNo = v.lblMold_No->Caption();
    l.moldCheck = v.lblMold_chk->Caption();
    l.moldShots = v.lblMold_cnt->Caption();
    l.seq = v.lbl_jakupjisi_num->Caption();
    l.processCode = v.lblWC_code->Caption();
    l.productCode = v.lblProduct_code->Caption();
    l.equipmentCode = f.lvEquipment_code;
    l.good = v.lblOk_Cnt->Caption();
    l.goodLoaded = v.lblOk_Cnt2->Caption();
    l.bad = v.lblBad_Cnt->Caption();
    l.badLoaded = v.lblBad_Cnt2->Caption();
    l.employeeNo = v.lblemployee_no->Caption();
    l.crew = v.lblJakupsu->Caption();
    l.productKind = v.lblProduct_Gubun->Caption();
    l.minutes = v.lblMin->Caption();
    l.startDate = v.lblStDate->Caption();
    l.startTime = v.lblStTime->Caption();
    l.endTime = v.lblEdTime->Caption();
    return l;
}

int columnOf(clsSpread &spr, const QString &id)
{
    for (int c = 1; c <= spr.cSPR()->MaxCols(); ++c)
        if (spr.GetColID(c) == id)
            return c;
    return 0;
}

ComponentRow gridComponent(clsSpread &spr, int row)
{
    return ComponentRow{spr.TextWithColID(QStringLiteral("제품코드"), row),
                        Decimal::parseOrZero(spr.TextWithColID(QStringLiteral("usage"), row)).value_or(Decimal())};
}

void writeCells(clsSpread &spr, int row, const AssignedRow &a)
{
    spr.setTextWithColID(kLotNo, row, a.lotNo);
    spr.setValueWithColID(QStringLiteral("LOT재고"), row, a.lotStock.toString());
    spr.setValueWithColID(QStringLiteral("투입수량"), row, a.quantity.toString());
}

// Writes the rows assigned to one grid row: the first into the row, the others split below it.
void writeAssigned(clsSpread &spr, int row, const std::vector<const AssignedRow *> &rows)
{
    if (rows.empty())
        return;
    writeCells(spr, row, *rows.front());
    const int lotCol = columnOf(spr, kLotNo);
    for (size_t i = rows.size() - 1; i > 0; --i) {
        spr.SetFocus(lotCol, row);
        spr.CopyRow(row, lotCol);
        writeCells(spr, row + 1, *rows[i]);
    }
}

// The grid rows as the save reads them.
std::vector<GridRow> gridRows(clsSpread &spr)
{
    std::vector<GridRow> out;
    const int n = spr.cSPR()->MaxRows();
    for (int r = 1; r <= n; ++r)
        out.push_back(GridRow{spr.TextWithColID(QStringLiteral("제품코드"), r), spr.ValueWithColID(QStringLiteral("투입수량"), r),
                              spr.TextWithColID(kLotNo, r)});
    return out;
}

// What the end and the interim save share; true when the save was committed.
bool save(frm_S_dayReport &f, bool interim)
{
    DayReportView &v = f.view();
    const SaveLabels labels = readLabels(f);
    const SaveCheck check = checkSave(labels, interim);
    switch (check.stop) {
    case SaveStop::Silent:
        return false;
    case SaveStop::FinishedInterim:
        touch::showMessage001(QStringLiteral("완제품 중간저장불가."));
        return false;
    case SaveStop::ZeroCount:
        touch::showMessage001(QStringLiteral("생산수량이 0입니다."));
        return false;
    case SaveStop::Unreadable:
    case SaveStop::Go:
        break;
    }
    if (check.moldWarning)
        touch::showMessage001(QStringLiteral("금형점검이 필요합니다.") + QLatin1Char('\n') + QStringLiteral(" 금형타수를 확인하세요."));
    const std::optional<std::vector<ConsumedRow>> rows = consumedRows(gridRows(f.spr));
    if (check.stop != SaveStop::Go || !rows || !f.gridCurrent()) {
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }

    const QDateTime now = platform::Clock::now();
    SaveInput in;
    in.labels = labels;
    in.check = check;
    in.rows = *rows;
    in.interim = interim;
    in.today = now.toString(QStringLiteral("yyyy-MM-dd"));
    in.nowTime = now.toString(QStringLiteral("HH:mm"));
    in.nowStamp = now.toString(QStringLiteral("HHmmss"));
    // The end time the operator typed, when lblEdTime holds one the record does not already carry
    // (the load shows the time of an earlier interim save there); otherwise the terminal's time.
    in.endTime = in.nowTime;
    if (!labels.endTime.isEmpty()) {
        gGlbl_Sql = QStringLiteral("\nselect Etime from P_SANGSAN_MASTER\nwhere Op_seq_sub = '") + ModFN::gfSqlQuote(labels.opSeqSub)
                    + QStringLiteral("'");
        const QString stored = ModDB::gfGetValue(gGlbl_Sql, gGlbl_Conn, kName).toString();
        if (!ModDB::gfLastFailed() && stored != labels.endTime)
            in.endTime = labels.endTime;
    }
    const std::optional<Decimal> minutes = savedMinutes(check, labels, in.today, in.endTime);
    if (!minutes) {
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }
    in.minutes = *minutes;
    in.memberCode = gGlbl_MemberCode;
    if (failedSave().key == labels.opSeqSub) {
        in.refusedLastDate = failedSave().date;
        in.refusedLastTime = failedSave().time;
    }

    // one save at a time: the buttons wait for its answer
    v.btnEnd->setEnabled(false);
    v.btnMiddle->setEnabled(false);
    auto enableAgain = [&] {
        if (f.Loaded()) {
            v.btnEnd->setEnabled(true);
            v.btnMiddle->setEnabled(true);
        }
    };

    // Inside the save's transaction: what the record has posted so far and the stock of the lots
    // its rows draw, as they are now. The save posts the rest of the record's pieces, and a lot
    // that another terminal drew meanwhile gives only what it still holds.
    const ModDB::HeldSave held(gGlbl_Conn, kName);
    const ReadHold hold = ReadHold::UntilCommit;
    std::optional<RecordPosted> posted;
    std::optional<std::map<QString, std::vector<LotStock>>> stocks;
    if (held.held()) {
        posted = readRecordPosted(labels.opSeqSub, labels.productCode, producedLot(labels.seq, labels.shift), labels.moldNo, hold,
                                  kName);
        QStringList components;
        for (const ConsumedRow &r : in.rows)
            components.append(r.component);
        if (posted)
            stocks = readLotStocks(components, in.today, hold, kName);
    }
    if (!posted || !stocks || !held.held()) {
        ModDB::abandonNumberedSave();   // the failed read was shown; nothing is written
        enableAgain();
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }
    in.posted = posted;
    const GridBasis &basis = gridBasis();
    const std::map<QString, Decimal> issuedThen = basis.key == labels.opSeqSub && basis.issued ? *basis.issued : posted->issued;
    in.rows = redrawRows(in.rows, issuedThen, posted->issued, *stocks);
    pending() = PendingSave{in, {}};
    gGlbl_SqlBatch = QStringList{QString()};
    f.lsStockPosting();
    f.lsResultUpdate(interim ? QStringLiteral("2") : QStringLiteral("3"));
    gGlbl_SqlBatch.removeLast();
    const bool saved = ModDB::gfExecBatchRows(gGlbl_SqlBatch, pending().rows, gGlbl_Conn, kName);
    enableAgain();
    if (!saved) {
        // Only an interim save needs its stamp remembered: a retry after its answer was lost must
        // not post the same pieces again, and nothing else tells the two apart when no new good
        // pieces came. A committed end leaves the order no longer running, which refuses a replay
        // by itself; remembering its stamp would refuse a retry of an end that failed in the same
        // second as the record's last save.
        if (interim)
            failedSave() = FailedSave{labels.opSeqSub, in.today, in.nowStamp};
        touch::showMessage001(QStringLiteral("저장 실패"));
        return false;
    }
    failedSave() = FailedSave{};
    touch::showMessage001(QStringLiteral("저장이 완료되었습니다."));
    return true;
}

} // namespace

// ---- lot assignment ------------------------------------------------------------------------

void frm_S_dayReport::lsTuip_Sum()
{
    DayReportView &v = view();
    if (v.lblBad_Cnt->Caption().isEmpty())
        v.lblBad_Cnt->setCaption(QStringLiteral("0"));
    lvCopyDone = true;
    if (v.lblJakup_Cnt->Caption().isEmpty())
        return;
    const int n = v.ss->MaxRows();
    std::vector<ComponentRow> rows;
    for (int r = 1; r <= n; ++r)
        rows.push_back(gridComponent(spr, r));
    const std::vector<Decimal> needs = gridNeeds(v, rows);
    const auto lots = readComponentLots(rows, today(), v.lblOp_seq_sub->Caption(), anyNegative(needs), kCaption);
    const std::vector<AssignedRow> assigned = assignLots(rows, needs, lots);

    // bottom up, so that the splits below a row never move the rows still to write
    std::map<int, std::vector<const AssignedRow *>> bySource;
    for (const AssignedRow &a : assigned)
        bySource[a.source].push_back(&a);
    for (int i = n - 1; i >= 0; --i) {
        const auto it = bySource.find(i);
        if (it == bySource.end())
            spr.DeleteRow(i + 1);   // the same component and usage again: its need is in the first row
        else
            writeAssigned(spr, i + 1, it->second);
    }
    lvLotIndex = 1;
    if (std::any_of(needs.begin(), needs.end(), [](const Decimal &n) { return !n.isZero(); }))
        for (int r = 1; r <= v.ss->MaxRows(); ++r)
            spr.KeyUpdateChk(0, r);
}

void frm_S_dayReport::lsAutoLot(qint16 argindex, qint16, const QString &)
{
    DayReportView &v = view();
    if (argindex < 1 || argindex > v.ss->MaxRows())
        return;
    const std::vector<ComponentRow> row = {gridComponent(spr, argindex)};
    const std::vector<Decimal> needs = gridNeeds(v, row);
    const auto lots = readComponentLots(row, today(), v.lblOp_seq_sub->Caption(), anyNegative(needs), kCaption);
    const std::vector<AssignedRow> assigned = assignLots(row, needs, lots);
    std::vector<const AssignedRow *> rows;
    for (const AssignedRow &a : assigned)
        rows.push_back(&a);
    writeAssigned(spr, argindex, rows);
}

void frm_S_dayReport::lsAutoLotCopy(qint16 argindex, qint16, const QString &)
{
    // A row without lot below its component's rows takes what they leave of the need, from the
    // lots they do not hold yet.
    DayReportView &v = view();
    if (argindex < 1 || argindex > v.ss->MaxRows())
        return;
    const ComponentRow row = gridComponent(spr, argindex);
    const Decimal need = gridNeeds(v, {row}).front();
    Decimal used;
    QStringList held;
    for (int r = 1; r <= v.ss->MaxRows(); ++r) {
        if (r == argindex || spr.TextWithColID(QStringLiteral("제품코드"), r) != row.component)
            continue;
        used += countOf(spr.ValueWithColID(QStringLiteral("투입수량"), r)).truncated();
        held.append(spr.TextWithColID(kLotNo, r));
    }
    const Decimal remaining = need - used;
    auto lots = readComponentLots({row}, today(),
                                  v.lblOp_seq_sub->Caption(), remaining.sign() < 0, kCaption);
    ComponentLots &c = lots[row.component];
    std::erase_if(c.inStock, [&](const LotStock &l) { return held.contains(l.lotNo); });
    const std::vector<AssignedRow> assigned = assignLots({ComponentRow{row.component, Decimal(1)}}, remaining, lots);
    std::vector<const AssignedRow *> rows;
    for (const AssignedRow &a : assigned)
        rows.push_back(&a);
    writeAssigned(spr, argindex, rows);
}

// ---- posting -------------------------------------------------------------------------------

void frm_S_dayReport::lsStockPosting()
{
    const SaveInput &in = pending().in;
    view().lblLotno->setCaption(producedLot(in.labels.seq, in.labels.shift));
    appendToBatch(stockPostingOf(in));
}

void frm_S_dayReport::lsResultUpdate(const QString &status)
{
    pending().in.interim = status == QStringLiteral("2");
    appendToBatch(resultUpdateOf(pending().in));
}

void frm_S_dayReport::btnEnd_Click()
{
    if (!save(*this, false))
        return;
    view().Timer2->setEnabled(false);
    frm_S_jakupjisi_list &list = screen<frm_S_jakupjisi_list>();
    list.show();
    list.btnFind_Click();
    unload();
}

void frm_S_dayReport::btnMiddle_Click()
{
    if (!save(*this, true))
        return;
    DayReportView &v = view();
    for (Label *l : {v.lblJakupdate, v.lbl_juya, v.lblEmployee_name, v.lblEdTime, v.lblJakupsu, v.lbl_jakupjisi_num,
                     v.lblOp_seq_sub, v.lblWC_code, v.lblWC_name, v.lblProduct_code, v.lblPumbun, v.lblProduct_name,
                     v.lblCar_name, v.lblStandard, v.lblStDate, v.lblStTime, v.lblMin, v.lblProgress, v.lblemployee_no,
                     v.lblseq, v.lblJakup_Cnt, v.lblEquipment_code, v.lblProduct_type_code, v.lblProduct_Gubun, v.lblLotno,
                     v.lblCar_code})
        l->setCaption(QString());
    for (Label *l : {v.lblJisi_Cnt, v.lblBad_Cnt, v.lblOk_Cnt, v.lbl_okcnt2, v.lbl_badcnt2})
        l->setCaption(QStringLiteral("0"));
    v.ss->setMaxRows(0);
    v.Timer2->setEnabled(false);
}
