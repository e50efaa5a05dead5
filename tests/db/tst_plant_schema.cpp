// The plant schema of the embedded database: every table and column the client names exists,
// texts compare as the plant's case-insensitive collation, keys refuse twins where the client
// relies on them, and quantities written as quoted texts are stored as numbers.

#include "../support/plant_file.h"
#include "../support/temp_plant.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>

using testing_support::dbFile;
using testing_support::PlantFile;
using testing_support::TempPlant;

namespace {

// The table/column list of db/columns.txt: table name -> column names (lower case).
QMap<QString, QSet<QString>> namedColumns()
{
    QMap<QString, QSet<QString>> tables;
    const QStringList lines = dbFile(QStringLiteral("columns.txt")).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Blank lines and lines starting with '#' are skipped. Every other line must have the form
        // "table: col col ...".
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A line without a colon throws and stops the whole read. A malformed list therefore fails
        // the test instead of quietly dropping a table.
        if (colon < 0)
            throw std::runtime_error("columns.txt: line without a colon: " + line.toStdString());
        // operator[] creates the entry on first sight. A table listed on several lines gets the
        // union of its columns, and a table with nothing after the colon still appears, with an
        // empty set.
        QSet<QString> &cols = tables[line.left(colon).trimmed()];
        // Columns are split on any run of whitespace, and SkipEmptyParts drops the empty pieces
        // that leading or doubled blanks leave. For example "T:  a  B" gives {"a", "b"}.
        for (const QString &c : line.mid(colon + 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            cols.insert(c.toLower());
    }
    return tables;
}

// Each test gets a freshly created plant and a PlantFile opened on that plant's folder.
class PlantSchema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plant.create(QStringLiteral("MES_NORVA"), true);
        // The PlantFile is built here rather than as a plain member because members are
        // initialised before SetUp runs. The plant must be created before the file is opened on
        // its folder.
        file = std::make_unique<PlantFile>(plant.folder(), QStringLiteral("MES_NORVA"));
    }

    // plant is declared before file, so file is destroyed first, while the plant it was opened on
    // still exists.
    TempPlant plant;
    std::unique_ptr<PlantFile> file;
};

TEST_F(PlantSchema, EveryTableAndColumnTheClientNamesExists)
{
    // The script runs first so that the list's tempdb tables exist on this connection when they
    // are checked. An empty returned string means the script succeeded.
    ASSERT_EQ(file->run(dbFile(QStringLiteral("temp_real_lot.sql"))), QString());

    const auto named = namedColumns();
    // Without this lower bound, a list read short would pass every per-table check vacuously.
    ASSERT_GE(named.size(), 41);
    QStringList missing;
    QSet<QString> mainTables;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        QString schema = QStringLiteral("main"), table = it.key();
        // For a "tempdb." name, the 7-character prefix is stripped and the temp schema is queried.
        // Only main tables go into mainTables, which the reverse check below uses.
        if (table.startsWith(QLatin1String("tempdb."))) {
            schema = QStringLiteral("tempdb");
            table = table.mid(7);
        } else {
            mainTables.insert(table.toLower());
        }
        QSet<QString> present;
        // table_info gives one row per column, with the column's name in field 1. A table that
        // does not exist yields no rows at all.
        for (const QStringList &row : file->rows(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(schema, table)))
            present.insert(row.at(1).toLower());
        // An absent table is reported once, under its listed name, instead of once for each of its
        // columns.
        if (present.isEmpty()) {
            missing << it.key();
            continue;
        }
        for (const QString &c : it.value())
            if (!present.contains(c))
                missing << it.key() + QLatin1Char('.') + c;
    }
    // EXPECT rather than ASSERT lets the reverse check run even after a failure.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    // The schema holds no table the list does not know, and does not create the temporary table.
    QStringList extra;
    // Every user table in main must appear in the list. The LIKE filter leaves out SQLite's own
    // internal tables, whose names begin with "sqlite".
    for (const QStringList &row : file->rows(QStringLiteral(
             "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")))
        if (!mainTables.contains(row.at(0).toLower()))
            extra << row.at(0);
    EXPECT_TRUE(extra.isEmpty()) << extra.join(QLatin1Char(' ')).toStdString();
    // A second, untouched plant is needed here: the first has had temp_real_lot.sql run on it, so
    // only a fresh one shows that creating a plant leaves tempdb empty.
    TempPlant fresh;
    fresh.create(QStringLiteral("MES_QOR"), true);
    PlantFile qor(fresh.folder(), QStringLiteral("MES_QOR"));
    EXPECT_EQ(qor.number(QStringLiteral("SELECT count(*) FROM tempdb.sqlite_master")), 0);
}

TEST_F(PlantSchema, TextsCompareWithoutCaseAndTrailingBlanks)
{
    ASSERT_EQ(file->run(QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code, ipaddress) VALUES ('r005', '10.0.0.7')")), QString());
    // The code was stored as lower case, yet an upper-case search with trailing blanks finds it. A
    // plain binary comparison would not match this.
    EXPECT_EQ(file->number(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT WHERE equipment_code = 'R005  '")), 1);
    // Table and column names are case-insensitive in SQLite anyway. What this line adds is that IN
    // uses the same collation as =.
    EXPECT_EQ(file->number(QStringLiteral("SELECT count(*) FROM b_equipment WHERE EQUIPMENT_CODE IN ('R005')")), 1);
    // The address must match exactly as text: another spelling of the same address is not it.
    EXPECT_EQ(file->number(QStringLiteral("SELECT count(*) FROM B_EQUIPMENT WHERE ipaddress = '10.0.0.07'")), 0);
    // A code that differs only in letter case is the same key.
    EXPECT_NE(file->run(QStringLiteral("INSERT INTO B_EQUIPMENT (equipment_code) VALUES ('R005')")), QString());
}

// One key case: two inserts run in order, and the flag says whether the second one may succeed.
struct KeyCase
{
    const char *what;
    const char *first;
    const char *second;
    // true means the schema must allow the duplicate; false means the second insert must be
    // refused.
    bool secondAccepted;
};

TEST_F(PlantSchema, KeysRefuseTwinsWhereTheClientReliesOnThem)
{
    // Refusals and acceptances are both listed, so a key that is too wide fails just as surely as
    // one that is missing. The three inspection cases together show that day and night rows may
    // share a number, while the same order and product, or the same number, on one shift may not.
    const KeyCase cases[] = {
        {"work order twice",
         "INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq) VALUES ('20240501001', '20240501001001')",
         "INSERT INTO B_JAKUPJISI_MASTER (prod_no, seq) VALUES ('20240501001', '20240501001001')", false},
        {"production record twice",
         "INSERT INTO P_SANGSAN_MASTER (Op_Seq, Op_Seq_sub) VALUES ('20240501001', '20240501001001')",
         "INSERT INTO P_SANGSAN_MASTER (OP_SEQ, op_seq_sub) VALUES ('20240501001', '20240501001001')", false},
        {"inspection of one order, product and shift twice",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S1', 'P1', 1, '20240501001')",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S1', 'P1', 1, '20240501002')", false},
        {"one inspection number twice on one shift",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S1', 'P1', 1, '20240501001')",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S2', 'P2', 1, '20240501001')", false},
        {"day and night inspection share their number",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S1', 'P1', 1, '20240501001')",
         "INSERT INTO Q_CHOJUNGJONGTEST_RESULT (seq, product_code, process_juya, process_num) VALUES ('S1', 'P1', 0, '20240501001')", true},
        {"two mould rows of one product",
         "INSERT INTO B_METALLIC (mold_no, product_code) VALUES ('MD1', 'P1')",
         "INSERT INTO B_METALLIC (mold_no, product_code) VALUES ('MD1', 'P1')", true},
        {"two plan rows of a product and month",
         "INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month) VALUES ('P1', '2024-05')",
         "INSERT INTO S_PRODUCTIONPLAN_TOTAL (product_code, productionplan_month) VALUES ('P1', '2024-05')", true},
        {"a moulding sheet saved again on a later date",
         "INSERT INTO Q_MOLDTEST_RESULT (op_seq_sub, test_date) VALUES ('S1', '2024-05-01')",
         "INSERT INTO Q_MOLDTEST_RESULT (op_seq_sub, test_date) VALUES ('S1', '2024-05-02')", true},
        {"two print pairs numbered 1",
         "INSERT INTO S_DATAREPORT1 (idx) VALUES ('1')",
         "INSERT INTO S_DATAREPORT1 (idx) VALUES ('1')", true},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs inside a savepoint and is rolled back afterwards. Cases reuse the same
        // values, so rows left over from one case would otherwise collide with the next.
        ASSERT_EQ(file->run(QStringLiteral("SAVEPOINT k")), QString());
        ASSERT_EQ(file->run(QString::fromUtf8(c.first)), QString());
        // A refused insert returns its error text. Only the text's emptiness is compared, never
        // its wording.
        EXPECT_EQ(file->run(QString::fromUtf8(c.second)).isEmpty(), c.secondAccepted);
        // ROLLBACK TO undoes the case's inserts but leaves the savepoint open; RELEASE then ends
        // it.
        ASSERT_EQ(file->run(QStringLiteral("ROLLBACK TO k; RELEASE k")), QString());
    }
}

TEST_F(PlantSchema, RowNumbersFollowInsertOrderAndAreNeverReused)
{
    // The three rows get idx 1, 2 and 3. Deleting D3 removes the highest idx, and the next insert
    // then gets 4 rather than reusing 3.
    ASSERT_EQ(file->run(QStringLiteral(
                  "INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code) VALUES ('K', 'D1'), ('K', 'D2'), ('K', 'D3');"
                  "DELETE FROM P_BADQTY WHERE ProcessBad_code = 'D3';"
                  "INSERT INTO P_BADQTY (Op_seq_sub, ProcessBad_code) VALUES ('K', 'D4');")), QString());
    // The subquery sorts the rows so that group_concat sees idx in ascending order.
    EXPECT_EQ(file->value(QStringLiteral("SELECT group_concat(idx, ',') FROM (SELECT idx FROM P_BADQTY ORDER BY idx)")),
              QStringLiteral("1,2,4"));
}

TEST_F(PlantSchema, QuotedQuantitiesAreStoredAsNumbersAndCodesStayTexts)
{
    // Every value is a quoted text, as the client sends it, so each column's affinity decides what
    // is actually stored.
    ASSERT_EQ(file->run(QStringLiteral(
                  "INSERT INTO P_SANGSAN_MASTER (Op_Seq_sub, Seq, JisiQty, Qty, Bad_Qty, Min, employee_Su, lot_no) "
                  "VALUES ('20240501001001', 'S', '1500', '0', '3', '0', '2', '0012');"
                  "INSERT INTO P_SANGSAN_MASTER (Op_Seq_sub, Seq, Qty, Bad_Qty) VALUES ('20240501002001', 'S', '12.5', '0');"
                  "INSERT INTO P_BIGADONG (Op_seq_sub, Bigadong_Code, employee_su, Min) VALUES ('20240501001001', 'S01', '2', '15');")),
              QString());
    // '1500', '0' and '0' are stored as integers. lot_no keeps its quoted text, which is why its
    // leading zeros survive in the next check.
    EXPECT_EQ(file->value(QStringLiteral("SELECT typeof(JisiQty) || typeof(Qty) || typeof(Min) || typeof(lot_no) "
                                         "FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240501001001'")),
              QStringLiteral("integerintegerintegertext"));
    EXPECT_EQ(file->value(QStringLiteral("SELECT lot_no FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240501001001'")),
              QStringLiteral("0012"));
    // Qty sums to 0 + 12.5 and Bad_Qty to 3 + 0, giving 15.5. This shows '12.5' is kept as a real
    // and not cut to an integer.
    EXPECT_EQ(file->value(QStringLiteral("SELECT sum(Qty) + sum(Bad_Qty) FROM P_SANGSAN_MASTER WHERE Seq = 'S'")),
              QStringLiteral("15.5"));
    // In this table Min turns into an integer, but employee_su stays text. A column name does not
    // carry the same type across tables.
    EXPECT_EQ(file->value(QStringLiteral("SELECT typeof(Min) || typeof(employee_su) FROM P_BIGADONG")),
              QStringLiteral("integertext"));
    // A quantity compared with a quoted '0', as the work-order list does.
    ASSERT_EQ(file->run(QStringLiteral("INSERT INTO B_JAKUPJISI_MASTER (seq, order_qty) VALUES ('A', '0'), ('B', '10')")), QString());
    // The quoted '0' is converted to a number before the comparison, so the integer 0 in row A
    // equals it and only B is left.
    EXPECT_EQ(file->value(QStringLiteral("SELECT group_concat(seq) FROM B_JAKUPJISI_MASTER WHERE order_qty <> '0'")),
              QStringLiteral("B"));
}

} // namespace
