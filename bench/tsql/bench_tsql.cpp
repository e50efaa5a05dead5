// Cost of a typical screen query written for SQL Server and run through the dialect on the
// embedded database, against the same query written by hand for SQLite. Prints both times and
// their ratio; a translation is cached after its first use, so the ratio shows what the
// translation and the dialect's run-time functions add to every later run.

#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// The production history of a day on this PC's equipment, as the history screen builds it.
const char *const kScreenQuery =
    "\nSELECT"
    "\nA.PROD_NO AS [작지번호],"
    "\nisnull(A.op_seq_sub, '') AS [생산실적번호],"
    "\nisnull(A.process_code ,'') AS [공정코드],"
    "\nisnull(C.process_name ,'' )AS [공정명],"
    "\nisnull(B_EQ.equipment_name ,'' )AS [설비명],"
    "\nA.PRODUCT_CODE AS [제품코드],"
    "\nisnull(B.PUMBUN, '') AS [품번],"
    "\nisnull(B.PRODUCT_NAME,'') AS [제품명],"
    "\nA.Jisiqty AS [지시수량],"
    "\nA.QTY + A.BAD_QTY AS [작업수량],"
    "\nA.QTY AS [양품수량],"
    "\nisnull(D.EMPLOYEE_NAME,'') AS [성명],"
    "\nCAR.car_name AS [차종명]"
    "\n FROM P_SANGSAN_MASTER A"
    "\n JOIN B_PRODUCT_MASTER B ON A.PRODUCT_CODE = B.PRODUCT_CODE"
    "\n JOIN B_CAR CAR ON B.car_code = CAR.car_code"
    "\n JOIN B_JAKUPJISI_MASTER B_JAK ON B_JAK.seq = a.seq and B_JAK.prod_no=a.prod_no"
    "\n JOIN B_PROCESS C ON A.process_code  = C.process_code"
    "\n left JOIN B_EMPLOYEE  D ON A.EMPLOYEE_NO = D.EMPLOYEE_NO"
    "\n JOIN B_EQUIPMENT B_EQ ON B_EQ.equipment_code = B_JAK.equipment_code"
    "\n where 1=1"
    "\n AND A.JISI_DATE = '2024-03-05'"
    "\nAND B_EQ.ipaddress = '10.0.0.5'";

// The same query as one would write it for SQLite.
const char *const kHandWritten =
    "SELECT A.PROD_NO AS \"작지번호\", coalesce(A.op_seq_sub, '') AS \"생산실적번호\","
    " coalesce(A.process_code, '') AS \"공정코드\", coalesce(C.process_name, '') AS \"공정명\","
    " coalesce(B_EQ.equipment_name, '') AS \"설비명\", A.PRODUCT_CODE AS \"제품코드\","
    " coalesce(B.PUMBUN, '') AS \"품번\", coalesce(B.PRODUCT_NAME, '') AS \"제품명\", A.Jisiqty AS \"지시수량\","
    " A.QTY + A.BAD_QTY AS \"작업수량\", A.QTY AS \"양품수량\", coalesce(D.EMPLOYEE_NAME, '') AS \"성명\","
    " CAR.car_name AS \"차종명\""
    " FROM P_SANGSAN_MASTER A"
    " JOIN B_PRODUCT_MASTER B ON A.PRODUCT_CODE = B.PRODUCT_CODE"
    " JOIN B_CAR CAR ON B.car_code = CAR.car_code"
    " JOIN B_JAKUPJISI_MASTER B_JAK ON B_JAK.seq = A.seq AND B_JAK.prod_no = A.prod_no"
    " JOIN B_PROCESS C ON A.process_code = C.process_code"
    " LEFT JOIN B_EMPLOYEE D ON A.EMPLOYEE_NO = D.EMPLOYEE_NO"
    " JOIN B_EQUIPMENT B_EQ ON B_EQ.equipment_code = B_JAK.equipment_code"
    " WHERE A.JISI_DATE = '2024-03-05' AND B_EQ.ipaddress = '10.0.0.5'";

sqlite3 *g_db = nullptr;

void exec(const std::string &sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(g_db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const std::string m = msg ? msg : "failed";
        sqlite3_free(msg);
        throw std::runtime_error(m);
    }
}

// A plant of a few hundred records over ten days, 40 of them on the queried day.
void buildPlant(const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("MES_NORVA.db"));
    sqlite3_open(file.toUtf8().constData(), &g_db);
    db::tsql::install(g_db);
    exec("ATTACH DATABASE '" + QDir(folder).filePath(QStringLiteral("tempdb.db")).toStdString() + "' AS tempdb");
    QFile schema(QStringLiteral(NORVA_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql is missing");
    exec(schema.readAll().toStdString());
    exec("BEGIN");
    exec("INSERT INTO B_CAR VALUES ('C1', '소나타')");
    exec("INSERT INTO B_PROCESS VALUES ('PR1', '사출')");
    for (int e = 0; e < 10; ++e)
        exec("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress) VALUES ('E" + std::to_string(e)
             + "', '사출기" + std::to_string(e) + "', '10.0.0." + std::to_string(e < 4 ? 5 : e) + "')");
    for (int p = 0; p < 50; ++p)
        exec("INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code) VALUES ('P" + std::to_string(p)
             + "', 'PB-" + std::to_string(p) + "', '브래킷" + std::to_string(p) + "', 'C1')");
    exec("INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('1001', '홍길동')");
    for (int i = 0; i < 400; ++i) {
        char date[16], seq[32], prod[32];
        std::snprintf(date, sizeof date, "2024-03-%02d", 1 + i % 10);
        std::snprintf(prod, sizeof prod, "202403%02d%03d", 1 + i % 10, i / 10);
        std::snprintf(seq, sizeof seq, "%s001", prod);
        const std::string eq = "E" + std::to_string(i % 10), pr = "P" + std::to_string(i % 50);
        exec(std::string("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, product_code, end_yn)"
                         " VALUES ('") + prod + "', '" + seq + "', 'PR1', '" + date + "', '" + eq + "', '" + pr + "', '3')");
        exec(std::string("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,"
                         " Product_Code, JisiQty, Qty, Bad_Qty, JISI_DATE, employee_No) VALUES ('") + prod + "', '" + seq
             + "', '" + prod + "', '" + seq + "', 'PR1', '" + eq + "', '" + pr + "', 100, " + std::to_string(i)
             + ", 2, '" + date + "', '1001')");
    }
    exec("COMMIT");
    exec("ANALYZE");
}

size_t runOn(const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(g_db, sql.c_str(), int(sql.size()), &stmt, nullptr);
    size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void BM_HandWrittenSqlite(benchmark::State &state)
{
    const std::string sql = kHandWritten;
    for (auto _ : state)
        benchmark::DoNotOptimize(runOn(sql));
}

void BM_DialectCached(benchmark::State &state)
{
    const QString text = QString::fromUtf8(kScreenQuery);
    for (auto _ : state) {
        const auto batch = db::tsql::compile(text);
        benchmark::DoNotOptimize(runOn(batch->statements.front()));
    }
}

// Tokenizing, parsing and printing alone: what the first run of a text costs on top.
void BM_TranslateUncached(benchmark::State &state)
{
    const QString text = QString::fromUtf8(kScreenQuery);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::tsql::print(db::tsql::parse(text)));
}

BENCHMARK(BM_HandWrittenSqlite);
BENCHMARK(BM_DialectCached);
BENCHMARK(BM_TranslateUncached);

// Keeps the mean time of each benchmark for the closing ratio.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    buildPlant(dir.path());
    if (runOn(kHandWritten) != runOn(db::tsql::compile(QString::fromUtf8(kScreenQuery))->statements.front())) {
        std::fprintf(stderr, "the two queries disagree\n");
        return 1;
    }
    std::printf("rows per run: %zu\n", runOn(kHandWritten));
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double hand = collector.ns["BM_HandWrittenSqlite"], dialect = collector.ns["BM_DialectCached"];
    if (hand > 0 && dialect > 0)
        std::printf("dialect (cached) / hand-written SQLite: %.3f  (goal under 1.2); first translation %.1f us\n",
                    dialect / hand, collector.ns["BM_TranslateUncached"] / 1000.0);
    benchmark::Shutdown();
    sqlite3_close(g_db);
    return 0;
}
