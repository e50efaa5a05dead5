// Cost of the SQL Server dialect on the embedded database, for a history screen's query and for
// the work-order list statement, each returning rows on a small plant:
//   - the translated SQLite text run directly (prepare, step, every column read);
//   - the same through the dialect, each text new (its values differ from every text before, as
//     the terminal's statements do) but of a shape the dialect has seen;
//   - for the screen query, the same query written by hand for SQLite;
//   - tokenizing, parsing and printing alone, the cost of a shape seen for the first time.
// The sides run interleaved in rounds; the ratios are medians over the rounds. The program
// fails (and says so) only when the dialect's rows differ from the hand-written query's.

#include "rounds.h"

#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"
#include "production/worklist_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// The production history of a day on this PC's equipment, as the history screen builds it;
// %1 the day, %2 a bound on the quantity that every record meets (it makes each text new).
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
    "\n AND A.JISI_DATE = '%1'"
    "\nAND B_EQ.ipaddress = '10.0.0.5'"
    "\nAND A.QTY < %2";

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
    " WHERE A.JISI_DATE = '%1' AND B_EQ.ipaddress = '10.0.0.5' AND A.QTY < %2";

constexpr int kDays = 10;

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

// A plant of 400 orders with one record each over ten days, 40 a day over ten machines, four
// of which (16 records a day) have this PC's address.
void buildPlant(const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("MES_NORVA.db"));
    sqlite3_open_v2(file.toUtf8().constData(), &g_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    db::tsql::install(g_db);
    exec("ATTACH DATABASE '" + QDir(folder).filePath(QStringLiteral("tempdb.db")).toStdString() + "' AS tempdb");
    QFile schema(QStringLiteral(NORVA_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql is missing");
    exec(schema.readAll().toStdString());
    exec("BEGIN");
    exec("INSERT INTO B_CAR (car_code, car_name) VALUES ('C1', '소나타')");
    exec("INSERT INTO B_PROCESS (process_code, process_name) VALUES ('PR1', '사출')");
    for (int e = 0; e < 10; ++e)
        exec("INSERT INTO B_EQUIPMENT (equipment_code, equipment_name, ipaddress) VALUES ('E" + std::to_string(e)
             + "', '사출기" + std::to_string(e) + "', '10.0.0." + std::to_string(e < 4 ? 5 : e) + "')");
    for (int p = 0; p < 50; ++p)
        exec("INSERT INTO B_PRODUCT_MASTER (product_code, PUMBUN, PRODUCT_NAME, car_code) VALUES ('P" + std::to_string(p)
             + "', 'PB-" + std::to_string(p) + "', '브래킷" + std::to_string(p) + "', 'C1')");
    exec("INSERT INTO B_EMPLOYEE (employee_no, employee_name) VALUES ('1001', '홍길동')");
    for (int i = 0; i < 400; ++i) {
        char date[16], seq[32], prod[32];
        std::snprintf(date, sizeof date, "2024-03-%02d", 1 + i % kDays);
        std::snprintf(prod, sizeof prod, "202403%02d%03d", 1 + i % kDays, i / kDays);
        std::snprintf(seq, sizeof seq, "%s001", prod);
        const std::string eq = "E" + std::to_string((i / kDays) % 10), pr = "P" + std::to_string(i % 50);
        exec(std::string("INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq, process_code, jisi_date, equipment_code, product_code,"
                         " order_qty, qty, bad_qty, employee_su, employee_no, juya_gubun, end_yn) VALUES ('")
             + prod + "', '" + seq + "', 'PR1', '" + date + "', '" + eq + "', '" + pr + "', 100, " + std::to_string(i)
             + ", 2, 2, '1001', '1', '3')");
        exec(std::string("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Process_Code, Equipment_Code,"
                         " Product_Code, JisiQty, Qty, Bad_Qty, JISI_DATE, employee_No, employee_su) VALUES ('") + prod + "', '"
             + seq + "', '" + prod + "', '" + seq + "', 'PR1', '" + eq + "', '" + pr + "', 100, " + std::to_string(i)
             + ", 2, '" + date + "', '1001', 3)");
    }
    exec("COMMIT");
    exec("ANALYZE");
}

volatile size_t g_sink = 0;

// Prepares and steps a statement, reading every column; returns the rows and adds the text of
// every value to `text` when given.
size_t runOn(const std::string &sql, std::string *text = nullptr)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(g_db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(g_db));
    size_t rows = 0;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            const unsigned char *v = sqlite3_column_text(stmt, c);
            g_sink = g_sink + (v ? v[0] : 0);
            if (text) {
                *text += v ? reinterpret_cast<const char *>(v) : "<null>";
                *text += '|';
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::string translated(const QString &text)
{
    const db::tsql::Batch b = db::tsql::print(db::tsql::parse(text));
    return b.statements.front();
}

// Texts of one query: `runs` of them, no two alike, cycling over the days.
struct Texts
{
    std::vector<QString> dialect;      // as the client sends them
    std::vector<std::string> direct;   // their translations
    std::vector<std::string> hand;     // written for SQLite (screen query only)
};

QString day(int n)
{
    return QStringLiteral("2024-03-%1").arg(2 + n % (kDays - 1), 2, 10, QLatin1Char('0'));
}

Texts screenTexts(int runs)
{
    Texts t;
    for (int n = 0; n < runs; ++n) {
        const QString bound = QString::number(100000 + n);
        t.dialect.push_back(QString::fromUtf8(kScreenQuery).arg(day(n), bound));
        t.direct.push_back(translated(t.dialect.back()));
        t.hand.push_back(QString::fromUtf8(kHandWritten).arg(day(n), bound).toStdString());
    }
    return t;
}

Texts listTexts(int runs)
{
    Texts t;
    for (int n = 0; n < runs; ++n) {
        const QDate today = QDate::fromString(day(n), QStringLiteral("yyyy-MM-dd"));
        const QString extra = QStringLiteral("AND B_JAK.order_qty < %1").arg(100000 + n);
        t.dialect.push_back(production::sql::workOrderList(true, today, QStringLiteral("10.0.0.5"), extra,
                                                           production::sql::Phrasing::PerOrderLookUp));
        t.direct.push_back(translated(t.dialect.back()));
    }
    return t;
}

// The same texts each with a column name of its own: a shape never seen before.
std::vector<QString> unknownShapes(const Texts &t, const QString &name)
{
    std::vector<QString> out;
    for (size_t i = 0; i < t.dialect.size(); ++i) {
        QString s = t.dialect[i];
        s.replace(name, name.chopped(1) + QString::number(i) + QLatin1Char(']'));
        out.push_back(s);
    }
    return out;
}

struct Query
{
    const char *title;
    Texts texts;
    std::vector<QString> fresh;
};

void benchQuery(Query &q, int rounds, int runsPerRound)
{
    Texts &t = q.texts;
    const size_t n = t.dialect.size();
    // Each side walks the texts with its own counter, so no side meets a text twice.
    size_t direct = 0, dialect = 0, hand = 0, parsed = 0, fresh = 0;
    std::vector<bench::Side> sides;
    sides.push_back({"translated SQLite text run directly", [&] { runOn(t.direct[direct++ % n]); }, runsPerRound});
    sides.push_back({"dialect: new text of a known shape", [&] {
                         runOn(db::tsql::compile(t.dialect[dialect++ % n])->statements.front());
                     }, runsPerRound});
    if (!t.hand.empty())
        sides.push_back({"written by hand for SQLite", [&] { runOn(t.hand[hand++ % n]); }, runsPerRound});
    sides.push_back({"parse + print of the text", [&] {
                         g_sink = g_sink + db::tsql::print(db::tsql::parse(t.dialect[parsed++ % n])).statements.size();
                     }, runsPerRound});
    sides.push_back({"dialect: text of a shape never seen", [&] {
                         g_sink = g_sink + db::tsql::compile(q.fresh[fresh++ % n])->statements.size();
                     }, runsPerRound});
    bench::interleave(sides, rounds);

    std::string rowsText;
    const size_t rows = runOn(t.direct.front(), &rowsText);
    std::printf("%s: %zu rows per run, text of %lld characters, %d rounds of %d runs\n", q.title, rows,
                (long long)t.dialect.front().size(), rounds, runsPerRound);
    for (const bench::Side &s : sides)
        bench::printSide(s);
    std::printf("  dialect (known shape) / translated run directly: %.3f (goal <= 1.1)\n",
                bench::medianRatio(sides[1], sides[0]));
    if (!t.hand.empty())
        std::printf("  dialect (known shape) / written by hand:         %.3f\n", bench::medianRatio(sides[1], sides[2]));
    std::printf("  parse + print: %.1f us (goal < 20 us for the list statement)\n",
                bench::median(sides[sides.size() - 2].ms) * 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    buildPlant(dir.path());
    const int rounds = 15, runsPerRound = 100;
    const int runs = rounds * runsPerRound;

    Query screen{"history screen query", screenTexts(runs), {}};
    screen.fresh = unknownShapes(screen.texts, QStringLiteral("[작지번호]"));
    Query list{"work-order list statement", listTexts(runs), {}};
    list.fresh = unknownShapes(list.texts, QStringLiteral("[작업지시번호]"));

    // The dialect must give the rows of the hand-written query, value for value.
    for (int n = 0; n < kDays - 1; ++n) {
        std::string viaDialect, byHand;
        const QString bound = QStringLiteral("99999");
        const QString text = QString::fromUtf8(kScreenQuery).arg(day(n), bound);
        const size_t rows = runOn(db::tsql::compile(text)->statements.front(), &viaDialect);
        runOn(QString::fromUtf8(kHandWritten).arg(day(n), bound).toStdString(), &byHand);
        if (rows == 0 || viaDialect != byHand) {
            std::fprintf(stderr, "check failed: the screen query through the dialect gives %s than written by hand (%s)\n",
                         rows == 0 ? "no rows" : "other rows", qPrintable(day(n)));
            return 1;
        }
    }
    benchQuery(screen, rounds, runsPerRound);
    benchQuery(list, rounds, runsPerRound);
    sqlite3_close(g_db);
    return 0;
}
