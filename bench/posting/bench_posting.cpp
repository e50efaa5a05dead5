// Cost of the posting of a record's end against the size of the stock ledger.
//
//   bench_posting [--max N]   N: largest ledger in rows (default 1000000)
//
// For ledgers of 10^4, 10^5 and 10^6 rows over 500 products: one movement (shift and insert with
// its balance) as posted, against the same movement with the balance through the grouped derived
// tables; an end with 10 components through the save procedure against the same statements run
// bare on a connection, with its statement count; and the lot-stock look-up of one component
// with 20, 200 and 2,000 ledger rows (one lot in stock): as the screen runs it, summed over the
// ledger rows, and through the per-lot totals.

#include "temp_plant.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "production/lot_queries.h"
#include "production/save_rules.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace production;

namespace {

// All runs post on this date. The fill dates every ledger row on or before the 15th, so the
// movements find their balance among rows dated before it.
const QString kDb = QStringLiteral("MES_NORVA");
const QString kDate = QStringLiteral("2026-12-16");
constexpr int kProducts = 500;

// Sorts the times and returns the middle one. Every call here passes an odd count (51, 21, 5 or
// 3), so ms[size / 2] is the exact median, for example ms[10] of 21.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// `rows` ledger rows over the products P0..P499, dated over the days before the posting date,
// ten rows a lot; and orders and records to end.
void fill(testing_support::TempPlant &plant, qint64 rows)
{
    // %1 = 499 gives products P0..P499. %2 = rows - 1 gives exactly `rows` ledger rows, with row n
    // going to product n % 500. One row in three is an issue of 5 and the others receipts of 10.
    // Ten successive rows of a product share a lot. The date is 2026-12-15 less (rows - 1 - n) /
    // 500 / 4 days: for rows = 10000, n = 0 falls on 2026-12-11 and n = 9999 on 2026-12-15. The
    // fill also adds 1000 orders with their records.
    plant.exec(kDb, QStringLiteral(
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < %1)"
        " INSERT INTO B_PRODUCT_MASTER (product_code, type) SELECT 'P' || n, '원자재' FROM k;"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < %2)"
        " INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE)"
        " SELECT 'P' || (n % %3), CASE WHEN n % 3 = 0 THEN NULL ELSE 10 END, CASE WHEN n % 3 = 0 THEN 5 ELSE NULL END,"
        "  '재공품소모', 'L' || ((n / %3) / 10), n / %3, date('2026-12-15', '-' || ((%2 - n) / %3 / 4) || ' days') FROM k;"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 999)"
        " INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, end_yn) SELECT '20261216' || substr('000' || n, -3), '20261216' || substr('000' || n, -3) || '001', '2' FROM k;"
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 999)"
        " INSERT INTO P_SANGSAN_MASTER (Op_Seq, Op_Seq_sub, Qty, Bad_Qty) SELECT '20261216' || substr('000' || n, -3), '20261216' || substr('000' || n, -3) || '001', 0, 0 FROM k;")
                   .arg(kProducts - 1)
                   .arg(rows - 1)
                   .arg(kProducts));
}

// Builds the end of record n with ten consumed components. The seq is the date, n in three digits
// and 001, for example 20261216007001 for n = 7, which matches one of the 1000 records the fill
// made while n < 1000.
StatementList endList(int n)
{
    SaveInput in;
    SaveLabels &l = in.labels;
    l.productName = QStringLiteral("bench");
    l.opSeqSub = l.seq = QStringLiteral("20261216%1").arg(n, 3, 10, QLatin1Char('0')) + QStringLiteral("001");
    l.shift = QStringLiteral("주간");
    l.orderDate = kDate;
    l.produced = QStringLiteral("12");
    l.productCode = QStringLiteral("P499");
    l.equipmentCode = QStringLiteral("M01");
    l.good = QStringLiteral("10");
    l.goodLoaded = QStringLiteral("0");
    l.bad = QStringLiteral("2");
    l.badLoaded = QStringLiteral("0");
    l.crew = QStringLiteral("1");
    l.productKind = QStringLiteral("반제품");
    l.minutes = QStringLiteral("60분");
    l.startTime = QStringLiteral("08:00");
    in.check = checkSave(l, false);
    // c * 37 for c = 0..9 picks P0, P37, up to P333, all within the 500 products, each consuming 3
    // from lot L1.
    for (int c = 0; c < 10; ++c)
        in.rows.push_back(ConsumedRow{QStringLiteral("P%1").arg(c * 37), Decimal(3), QStringLiteral("L1")});
    in.today = kDate;
    in.nowTime = in.endTime = QStringLiteral("10:00");
    in.nowStamp = QStringLiteral("100000");
    in.minutes = Decimal(60);
    in.memberCode = QStringLiteral("BENCH");
    return saveStatements(in);
}

// The comparison movement: it shifts the balance of later rows by 3, then inserts with the balance
// of the product's last row on or before the date. Derived tables A and B group the whole ledger
// by product and date before the outer WHERE picks the product. The RIGHT JOIN with isnull gives 3
// when the product has no earlier row.
QStringList groupedMovement(const QString &product)
{
    const QString l = QStringLiteral("S_PRODUCT_STORE");
    return {QStringLiteral("\nUpdate %1\nSet Jego_Su = Jego_Su + 3\n WHERE product_code = '%2' And reg_date > '%3'").arg(l, product, kDate),
            QStringLiteral("\nINSERT INTO %1 (IPGO_NO, IPGO_NO_SUB, PRODUCT_CODE, IPGO_SU, CULGO_TYPE, lot_no, JEGO_SU, REG_DATE,"
                           " last_date, last_time, user_id)\n SELECT 'a','b','%2',3,'재공품추가','L',isnull(C.jego_su +3, 3),'%3',"
                           "'d','t','u'\nFrom (  Select PRODUCT_CODE,\nMax(reg_date) As reg_date\nFrom %1\nWhere reg_date <='%3'"
                           "\nGroup by PRODUCT_CODE) A\nJoin ( Select PRODUCT_CODE,reg_date,\nMax(idx) As idx\nFrom %1"
                           "\nWhere reg_date <= '%3'\nGroup by PRODUCT_CODE,reg_date) B On A.PRODUCT_CODE = B.PRODUCT_CODE"
                           " And A.reg_date = B.reg_date\nJoin %1 C On B.idx = C.idx"
                           "\nRIGHT JOIN B_PRODUCT_MASTER AA  ON A.PRODUCT_CODE = AA.PRODUCT_CODE\n WHERE AA.PRODUCT_CODE = '%2'")
                .arg(l, product, kDate)};
}

// Rolling back restores the ledger after each run, so all runs of a movement are timed against the
// same rows.
void inRolledBackTransaction(db::Connection &conn, const QStringList &sqls)
{
    conn.BeginTrans();
    for (const QString &s : sqls)
        conn.Execute(s);
    conn.RollbackTrans();
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qint64 maxRows = 1000000;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--max"))
            maxRows = QString::fromLocal8Bit(argv[i + 1]).toLongLong();

    std::printf("%-10s %14s %14s %12s %12s %10s\n", "ledger", "movement ms", "grouped ms", "end ms", "bare ms", "statements");
    // Sizes 10^4, 10^5 and 10^6 up to --max, each on a fresh plant. With --max 100000 only the
    // first two run.
    for (qint64 rows = 10000; rows <= maxRows; rows *= 10) {
        testing_support::TempPlant plant;
        plant.create(kDb, true);
        fill(plant, rows);
        gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
        gGlbl_DBName = kDb;
        if (!ModDB::gfDBConnect())
            return 1;
        // A second connection on the same plant, used for the movements and for the bare ends
        // without the save procedure.
        db::Connection bare;
        bare.Open(plant.connectionText(kDb));

        Movement m{Ledger::WorkInProcess, true, QStringLiteral("P250"), Decimal(3), QStringLiteral("재공품추가"),
                   QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b"), kDate};
        const QStringList mine = movementStatements(m, QStringLiteral("u"), BalanceLock::ReadRows).sql;
        const double movement = medianMs(51, [&] { inRolledBackTransaction(bare, mine); });
        // Fewer runs of the grouped form as the ledger grows: 21 at 10^4, 5 at 10^5, 3 at 10^6.
        const int groupedRuns = rows >= 1000000 ? 3 : (rows >= 100000 ? 5 : 21);
        const QStringList grouped = groupedMovement(QStringLiteral("P250"));
        const double groupedMs = medianMs(groupedRuns, [&] { inRolledBackTransaction(bare, grouped); });

        int n = 0;
        int statements = 0;
        // Each run ends a different record because n advances. The failure message shows n already
        // incremented, so it is 1-based.
        const double end = medianMs(21, [&] {
            const StatementList list = endList(n++);
            statements = int(list.sql.size());
            if (!runSave(list, QString()))
                std::printf("end %d failed\n", n);
        });
        // These ends are committed, not rolled back. n carries on from the runs above, so no
        // record is ended twice: 42 ends per size stay within the 1000 records.
        const double bareEnd = medianMs(21, [&] {
            const StatementList list = endList(n++);
            bare.BeginTrans();
            for (const QString &s : list.sql)
                bare.Execute(s);
            bare.CommitTrans();
        });
        std::printf("%-10lld %14.3f %14.3f %12.3f %12.3f %10d\n", rows, movement, groupedMs, end, bareEnd, statements);
        bare.Close();
        // Both connections are closed within the iteration, before the next size's plant is
        // created and connected.
        gGlbl_Conn.Close();
    }

    // the lot-stock look-up of one component with 20, 200 and 2,000 rows, among a ledger of 10^5
    testing_support::TempPlant plant;
    plant.create(kDb, true);
    fill(plant, 100000);
    // For each size s in 20, 200 and 2000, component Hs gets s rows, with n < s. Even n receive 10
    // and odd n issue 10, two rows per lot, so every such lot nets zero. The added LAST row of 5
    // leaves exactly one lot in stock.
    plant.exec(kDb, QStringLiteral(
        "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 1999)"
        " INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, CULGO_SU, lot_no, REG_DATE)"
        " SELECT 'H' || s.size, CASE WHEN n % 2 = 0 THEN 10 END, CASE WHEN n % 2 = 1 THEN 10 END,"
        "  'L' || substr('00000' || (n / 2), -5), date('2026-01-01', '+' || (n / 10) || ' days')"
        " FROM k JOIN (SELECT 20 AS size UNION ALL SELECT 200 UNION ALL SELECT 2000) s ON n < s.size;"
        "INSERT INTO S_PRODUCT_STORE (PRODUCT_CODE, IPGO_SU, lot_no, REG_DATE)"
        " SELECT 'H' || size, 5, 'LAST', '2026-12-01' FROM (SELECT 20 AS size UNION ALL SELECT 200 UNION ALL SELECT 2000);"));
    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    if (!ModDB::gfDBConnect())
        return 1;
    db::Connection bare;
    bare.Open(plant.connectionText(kDb));
    std::printf("\n%-22s %12s %12s %12s %8s\n", "lot look-up, rows", "screen ms", "summed ms", "totals ms", "lots");
    for (int size : {20, 200, 2000}) {
        const QString component = QStringLiteral("H%1").arg(size);
        const std::vector<ComponentRow> comp = {{component, Decimal(1)}};
        size_t lots = 0;
        // `lots` is the number of in-stock lots the screen's look-up returns for the single
        // component, expected to be 1.
        const double ms = medianMs(51, [&] { lots = readComponentLots(comp, kDate, QString(), false, QString()).begin()->second.inStock.size(); });
        // The same look-up as bare SQL: summed over the component's ledger rows, and through the
        // per-lot totals, each run on the bare connection.
        const QString summed = lotStockPlainSql(component, kDate);
        const QString totals = lotStockSql(component, kDate);
        const double summedMs = medianMs(51, [&] { bare.Execute(summed); });
        const double totalsMs = medianMs(51, [&] { bare.Execute(totals); });
        std::printf("%-22d %12.3f %12.3f %12.3f %8zu\n", size, ms, summedMs, totalsMs, lots);
    }
    return 0;
}
