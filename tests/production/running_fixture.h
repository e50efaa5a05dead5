#pragma once

// The running-work screen with a shown record, for its commands and dialogs: labels are set as
// the record load sets them, and the statements' results are read back from the plant.

#include "production_fixture.h"

#include "platform/db/connection.h"
#include "platform/spread/fpspread.h"
#include "production/dayreport_link.h"
#include "production/frm_S_dayReport.h"

#include <QAbstractButton>

namespace production_test {

class RunningTest : public ProductionTest
{
protected:
    void TearDown() override
    {
        db::FaultInjection::clear();
        ProductionTest::TearDown();
    }

    static frm_S_dayReport &running() { return forms::screen<frm_S_dayReport>(); }
    static spread::fpSpread *grid() { return production::dayreport::grid(); }

    static void setLabel(const QString &name, const QString &text)
    {
        forms::Label *l = production::dayreport::label(name);
        ASSERT_NE(l, nullptr) << name.toStdString();
        l->setCaption(text);
    }
    static QString label(const QString &name) { return production::dayreport::caption(name); }

    // The labels of a shown record of order 001 of today on M01, process P10, product FG1.
    void showRecord(const QString &key)
    {
        running().load();
        setLabel(QStringLiteral("lblOp_seq_sub"), key);
        setLabel(QStringLiteral("lblseq"), QStringLiteral("20240315001001"));
        setLabel(QStringLiteral("lbl_jakupjisi_num"), QStringLiteral("20240315001001"));
        setLabel(QStringLiteral("lblWC_code"), QStringLiteral("P10"));
        setLabel(QStringLiteral("lblProduct_code"), QStringLiteral("FG1"));
        setLabel(QStringLiteral("lblEquipment_code"), QStringLiteral("M01"));
        setLabel(QStringLiteral("lblJakupdate"), ymd(today));
    }

    // One component row per entry of the running screen's grid: component, lot, stock, need.
    static void componentRows(const QList<QStringList> &rows)
    {
        static const QString ids[] = {QStringLiteral("제품코드"), QStringLiteral("LOT NO"), QStringLiteral("LOT재고"),
                                      QStringLiteral("투입수량")};
        grid()->setMaxRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                production::dayreport::setCell(ids[c], r + 1, rows[r][c]);
    }

    QStringList rows(const QString &sqliteSql)
    {
        QStringList out;
        gGlbl_Sql = sqliteSql;
        if (ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false)) {
            while (!gGlbl_Rs.Eof()) {
                out.append(gGlbl_Rs.Fields(0).value().toString());
                gGlbl_Rs.MoveNext();
            }
        }
        if (gGlbl_Rs.State() == db::adStateOpen)
            gGlbl_Rs.Close();
        return out;
    }
    QString value(const QString &sql) { return ModDB::gfGetValue(sql, gGlbl_Conn).toString(); }

    // Answers the next keypad with `digits` and its OK key, or with its cancel key.
    static void typeOnNextKeypad(const QString &digits)
    {
        forms::testkit::whenModal([digits](QWidget *pad) {
            for (QChar d : digits)
                pad->findChild<QAbstractButton *>(QStringLiteral("cmd") + d)->click();
            pad->findChild<QAbstractButton *>(QStringLiteral("Command13"))->click();
        });
    }
    static void cancelNextKeypad() { forms::testkit::clickInNextModal(QStringLiteral("Command14")); }
};

} // namespace production_test
