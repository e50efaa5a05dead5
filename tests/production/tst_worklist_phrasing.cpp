// The work-order list query as the embedded database is sent it (a look-up of each listed
// order's production records) gives the rows of the query as the plant server is sent it (a
// derived table of every record grouped by seq), on orders with none, one and several records,
// nulls among the records' values, record keys that differ only by case or trailing blanks,
// workers missing from the employee table and products with two moulds.

#include "production_fixture.h"

#include "../support/plant_file.h"
#include "platform/db/tsql.h"
#include "production/worklist_sql.h"

#include <algorithm>

using namespace production_test;
using production::sql::Phrasing;

namespace {

class WorkListPhrasing : public ProductionTest
{
protected:
    // Every row of a statement, its values joined, in the order the database returns them.
    static QStringList rows(const QString &sql)
    {
        db::Recordset rs;
        rs.Open(sql, gGlbl_Conn);
        QStringList out;
        while (!rs.Eof()) {
            QStringList values;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const db::Value v = rs.Fields(c).value();
                values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out.append(values.join(QLatin1Char('|')));
            rs.MoveNext();
        }
        rs.Close();
        return out;
    }

    void nullRecord(const QString &seq, const QString &opSeqSub)
    {
        exec(QStringLiteral("INSERT INTO P_SANGSAN_MASTER (Prod_no, Seq, Op_Seq, Op_Seq_sub, Qty, Bad_Qty, jakup_Date)"
                            " VALUES ('%1','%2','%1','%3',0,0,'%4')")
                 .arg(seq.left(11), seq, opSeqSub, ymd(today)));
    }
};

} // namespace

TEST_F(WorkListPhrasing, BothPhrasingsGiveTheSameRows)
{
    const QDate y = today.addDays(-1), older = today.addDays(-5);
    const QString t = today.toString(QStringLiteral("yyyyMMdd")), yy = y.toString(QStringLiteral("yyyyMMdd"));
    // Several records: the greatest worker and crew size, nulls skipped.
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    record(t + QStringLiteral("001001"), t + QStringLiteral("001001"), 5, ymd(today), 2, QStringLiteral("E01"));
    record(t + QStringLiteral("001001"), t + QStringLiteral("001002"), 5, ymd(today), 5, QStringLiteral("E02"));
    nullRecord(t + QStringLiteral("001001"), t + QStringLiteral("001003"));
    // No record: the order's own crew size, no record worker.
    order(QStringLiteral("002"), today, QStringLiteral("1"));
    // The order's worker exists: it wins over the records'.
    order(QStringLiteral("003"), y, QStringLiteral("3"), QStringLiteral("M02"), QStringLiteral("P10"), QStringLiteral("FG1"),
          QStringLiteral("'0'"), 100, QStringLiteral("E01"));
    record(yy + QStringLiteral("003001"), yy + QStringLiteral("003001"), 5, ymd(y), 3, QStringLiteral("E02"));
    // The order's worker is unknown: the records' worker is named.
    order(QStringLiteral("004"), today, QStringLiteral("2"), QStringLiteral("M01"), QStringLiteral("P10"), QStringLiteral("FG2"),
          QStringLiteral("NULL"), 100, QStringLiteral("ZZZ"));
    record(t + QStringLiteral("004001"), t + QStringLiteral("004001"), 5, ymd(today), 1, QStringLiteral("E01"));
    // Records keyed with other letter case and a trailing blank belong to the order all the same;
    // records whose values are all null leave the order's own crew size.
    order(QStringLiteral("0A5"), today, QStringLiteral("2"));
    record(t + QStringLiteral("0a5001 "), t + QStringLiteral("0A5001"), 5, ymd(today), 7, QStringLiteral("E02"));
    order(QStringLiteral("006"), today, QStringLiteral("2"));
    nullRecord(t + QStringLiteral("006001"), t + QStringLiteral("006001"));
    // Two moulds: listed twice.
    order(QStringLiteral("007"), today, QStringLiteral("2"), QStringLiteral("A01"), QStringLiteral("P20"), QStringLiteral("FG3"));
    record(t + QStringLiteral("007001"), t + QStringLiteral("007001"), 5, ymd(today), 9, QStringLiteral("E01"));
    exec(QStringLiteral("INSERT INTO B_METALLIC (mold_no, product_code) VALUES ('MD-1','FG3'),('MD-2','FG3');"));
    // A running order of an older day, an old finished one and another PC's.
    const QString o = older.toString(QStringLiteral("yyyyMMdd"));
    order(QStringLiteral("001"), older, QStringLiteral("2"));
    record(o + QStringLiteral("001001"), o + QStringLiteral("001001"), 5, ymd(older), 6, QStringLiteral("E02"));
    order(QStringLiteral("002"), older, QStringLiteral("3"));
    record(o + QStringLiteral("002001"), o + QStringLiteral("002001"), 5, ymd(older), 8, QStringLiteral("E01"));
    order(QStringLiteral("008"), today, QStringLiteral("2"), QStringLiteral("X01"), QStringLiteral("P30"));
    record(t + QStringLiteral("008001"), t + QStringLiteral("008001"), 5, ymd(today), 4, QStringLiteral("E01"));

    const QString filters[] = {QString(), production::sql::processFilter(QStringLiteral("P10")),
                               production::sql::equipmentFilter(QStringLiteral("M01"), QStringLiteral("P10")),
                               production::sql::equipmentFilter(QStringLiteral("M01"), QString())};
    for (const bool all : {true, false}) {
        for (const QString &filter : filters) {
            const QStringList grouped = rows(production::sql::workOrderList(all, today, ip, filter, Phrasing::AllRecordsGrouped));
            const QStringList lookUp = rows(production::sql::workOrderList(all, today, ip, filter, Phrasing::PerOrderLookUp));
            ASSERT_FALSE(grouped.isEmpty()) << all << filter.toStdString();
            // Rows of one order (its moulds) may come in either order; the orders come sorted.
            QStringList a = grouped, b = lookUp;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << "all " << all << ", filter " << filter.toStdString();
            auto keys = [](const QStringList &l) {
                QStringList k;
                for (const QString &row : l)
                    k.append(row.section(QLatin1Char('|'), 0, 1));
                return k;
            };
            EXPECT_EQ(keys(grouped), keys(lookUp));
        }
    }
    // The fixture reaches what it is about: the records' greatest crew size and worker.
    const QStringList refreshed = rows(production::sql::workOrderList(true, today, ip, QString(), Phrasing::PerOrderLookUp));
    EXPECT_TRUE(refreshed.filter(t + QStringLiteral("001001|")).value(0).contains(QStringLiteral("|5|이반장|")))
        << refreshed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refreshed.filter(t + QStringLiteral("0A5001|")).value(0).contains(QStringLiteral("|7|")))
        << refreshed.join(QLatin1Char('\n')).toStdString();
}

// An equipment's list finds the running orders and those of today and yesterday through indexes:
// it never walks every order the equipment has had, however long its history.
TEST_F(WorkListPhrasing, AnEquipmentsListIsFoundThroughIndexes)
{
    for (const QString &filter : {production::sql::equipmentFilter(QStringLiteral("M01"), QString()),
                                  production::sql::equipmentFilter(QStringLiteral("M01"), QStringLiteral("P10"))}) {
        const std::string sql = db::tsql::compile(production::sql::workOrderList(false, today, ip, filter, Phrasing::PerOrderLookUp))
                                    ->statements.at(0);
        testing_support::PlantFile file(plant.folder(), QString::fromLatin1(kDb));
        QStringList plan;
        for (const QStringList &row : file.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql)))
            plan.append(row.value(3));
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("MULTI-INDEX OR"))) << text.toStdString();
        EXPECT_EQ(plan.filter(QStringLiteral("B_JAK USING INDEX IX_B_JAKUPJISI_MASTER_equipment")).size(), 3) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SCAN B_JAK"))) << text.toStdString();
    }
}

TEST_F(WorkListPhrasing, TheScreenSendsTheLookUpToTheEmbeddedDatabase)
{
    order(QStringLiteral("001"), today, QStringLiteral("2"));
    list().show();
    list().btnEquipment_Click(indexOf(*v().btnEquipment, QStringLiteral("사출")));   // the list query runs last
    EXPECT_EQ(gGlbl_Sql, production::sql::workOrderList(false, today, ip, production::sql::processFilter(QStringLiteral("P10")),
                                                        Phrasing::PerOrderLookUp));
    EXPECT_FALSE(gGlbl_Sql.contains(QStringLiteral("GROUP BY seq")));
    EXPECT_EQ(v().ss->MaxRows(), 1);
    EXPECT_TRUE(production::sql::workOrderList(true, today, ip, QString()).contains(QStringLiteral("\n    GROUP BY seq\n")));
}
