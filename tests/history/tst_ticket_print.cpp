// The process-move ticket: two part-identification tags of the active production record,
// written to the print buffer, read back by the report and shown in its preview; the PDF of
// the report as the operator would print it.

#include "history_fixture.h"

#include "history/frm_S_Report_Sangsan.h"
#include "history/tag_report.h"
#include "history/ticket_print.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "platform/report/document.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace history_test;

namespace {

// A program's standard output; empty when it cannot run.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Ticket : public HistoryTest
{
protected:
    frm_S_Report_Sangsan &sangsan() { return forms::screen<frm_S_Report_Sangsan>(); }

    // A finished record of today with its lot, ended on 2013-05-10, on the list's first row.
    QString finished(const QString &no = QStringLiteral("001"), const QString &lot = QStringLiteral("'L240315-07'"))
    {
        const QString key = record(order(no, today, QStringLiteral("3")), today, 25, 2);
        exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET lot_no = %1, Edate = '2013-05-10' WHERE op_seq_sub = '%2'")
                 .arg(lot, key));
        return key;
    }

    QStringList buffer()
    {
        QStringList out;
        gGlbl_Sql = QStringLiteral("\nSELECT op_seq_sub, Bigo FROM S_DATAREPORT1");
        if (ModFN::gfOpenRs(gGlbl_Sql)) {
            for (; !gGlbl_Rs.Eof(); gGlbl_Rs.MoveNext())
                out.append(gGlbl_Rs.Fields(0).toString() + QLatin1Char('|') + gGlbl_Rs.Fields(1).toString());
            gGlbl_Rs.Close();
        }
        return out;
    }

    void printRow(int row)
    {
        frm_S_Report_Sangsan &s = sangsan();
        s.view().ss->SetActiveCell(1, row);
        QTest::mouseClick(s.view().btn_gongjung, Qt::LeftButton);
    }
};

} // namespace

TEST_F(Ticket, PrintShowsBothTagsOfTheActiveRecordAndLeavesNoBufferRow)
{
    exec(QStringLiteral("UPDATE B_EMPLOYEE SET employee_name = 'O''Neil 김' WHERE employee_no = 'E01'"));
    const QString key = finished();
    // Leftovers: one of this terminal's earlier run (removed at its first print) and one of
    // another terminal that is printing now (kept).
    exec(QStringLiteral("INSERT INTO S_DATAREPORT1 (idx, op_seq_sub, Bigo) VALUES ('1','old','%1/20240314090000000/0001'),"
                        " ('1','theirs','10.9.9.9/20240315102959000/abcd')")
             .arg(ip));
    history::openProductionHistory();
    printRow(1);

    DataReport1 &report = forms::screen<DataReport1>();
    ASSERT_TRUE(report.isShown());
    ASSERT_EQ(report.rows().size(), 1);
    const ticket::TagRow &t = report.rows().first();
    EXPECT_EQ(t.carName, u"세단 - CAR");
    EXPECT_EQ(t.carName2, u"세단 - CAR");
    EXPECT_EQ(t.carName3, u"세단");
    EXPECT_EQ(t.barCode, QLatin1Char('*') + key + QLatin1Char('*'));
    EXPECT_EQ(t.barCode.size(), 16);
    EXPECT_EQ(t.jakupDate, u"2013년 05월 10일 ");
    EXPECT_EQ(t.jakupDate2, t.jakupDate);
    EXPECT_EQ(t.paletteEa, u"25");
    EXPECT_EQ(t.lotQty2, u"25");
    EXPECT_EQ(t.employeeName, u"O'Neil 김");   // the apostrophe intact
    EXPECT_EQ(t.lotNo2, u"L240315-07");
    EXPECT_EQ(t.opSeqSub, key);
    EXPECT_EQ(t.opSeqSub2, key);
    EXPECT_EQ(t.pumbun2, u"82305-N1000");
    EXPECT_EQ(buffer(), QStringList{QStringLiteral("theirs|10.9.9.9/20240315102959000/abcd")});

    // The PDF as printed: one A4 landscape page with both tags' texts.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tags.pdf"));
    ASSERT_TRUE(report::writePdf(report.document(), pdf));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
    // The extracted text loses the blanks of the Hangul face (they come out as character 1 or
    // not at all): compared without blanks.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                             .remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
    // Every text once on each tag; the firm twice on each (the title line and the delivery place).
    const QList<std::pair<QString, int>> expected = {
        {QStringLiteral("부품식별표"), 2}, {QStringLiteral("(주)QOR"), 4}, {QStringLiteral("납품장소"), 2},
        {QStringLiteral("세단 - CAR"), 2}, {QStringLiteral("82305-N1000"), 2}, {QStringLiteral("2013년 05월 10일"), 2},
        {QStringLiteral("L240315-07"), 2}, {QStringLiteral("O'Neil 김"), 2}, {QLatin1Char('*') + key + QLatin1Char('*'), 2},
        {QStringLiteral("생산일자"), 2}, {QStringLiteral("작업자"), 2}};
    for (const auto &[s, n] : expected)
        EXPECT_EQ(text.count(QString(s).remove(u' ')), n) << s.toStdString() << "\n" << text.toStdString();
    // The key stands in the barcode text and in the record number, on both tags.
    EXPECT_EQ(text.count(key), 4) << text.toStdString();

    // Printed on a printer as the print dialog hands it over (here one that writes a file).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    report.printOn(printer);
    const QString printedInfo = run(QStringLiteral("pdfinfo"), {printed});
    EXPECT_TRUE(printedInfo.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))))
        << printedInfo.toStdString();

    // The preview as the operator sees it.
    const QString shots = QStringLiteral(NORVA_SCREENS_DIR);
    QDir().mkpath(shots);
    report.window()->resize(1200, 900);
    QTest::qWait(50);
    EXPECT_TRUE(report.window()->grab().save(QDir(shots).filePath(QStringLiteral("DataReport1.png"))));

    // A second print from the still open preview shows the new record alone.
    const QString second = finished(QStringLiteral("002"));
    sangsan().btnFind_Click();
    printRow(2);
    ASSERT_EQ(report.rows().size(), 1);
    EXPECT_EQ(report.rows().first().opSeqSub, second);
    EXPECT_EQ(report.document().pages, 1);
}

TEST_F(Ticket, RecordsThatCannotPrintAreRefusedWithoutWriting)
{
    finished(QStringLiteral("001"), QStringLiteral("NULL"));                     // results not posted
    const QString noQty = finished(QStringLiteral("002"));
    exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET Qty = NULL WHERE op_seq_sub = '%1'").arg(noQty));
    finished(QStringLiteral("003"), QStringLiteral("''"));                      // an empty lot prints
    boxesExpected = true;
    history::openProductionHistory();
    ASSERT_EQ(sangsan().view().ss->MaxRows(), 3);

    const QString notFinished = QStringLiteral("생산이 완료된 품번이 아닙니다. 확인후 다시 출력하세요.");
    const struct
    {
        int row;
        QString message;
    } cases[] = {{1, QStringLiteral("LOT NO가 없습니다.")}, {2, notFinished}};
    for (const auto &c : cases) {
        boxes->clear();
        printRow(c.row);
        ASSERT_EQ(boxes->count(), 1) << c.row;
        EXPECT_EQ(boxes->last().text, c.message);
        EXPECT_EQ(boxes->last().title, u"오류");
        EXPECT_EQ(boxes->last().icon, forms::vbCritical);
        EXPECT_FALSE(forms::screen<DataReport1>().Loaded());
    }
    EXPECT_EQ(buffer(), QStringList());

    printRow(3);
    EXPECT_EQ(boxes->count(), 1);
    ASSERT_TRUE(forms::screen<DataReport1>().isShown());
    EXPECT_EQ(forms::screen<DataReport1>().rows().first().lotNo, QString());

    // A list without rows.
    forms::screen<DataReport1>().unload();
    sangsan().view().dtpSt_date->setValue(today.addDays(-3));
    sangsan().btnFind_Click();
    ASSERT_EQ(sangsan().view().ss->MaxRows(), 0);
    boxes->clear();
    QTest::mouseClick(sangsan().view().btn_gongjung, Qt::LeftButton);
    EXPECT_EQ(boxes->texts(), QStringList{notFinished});
    EXPECT_FALSE(forms::screen<DataReport1>().Loaded());
}

TEST_F(Ticket, FailedWriteShowsNoReportAndLeavesNoHalfTicket)
{
    finished();
    // The right tag's update fails: the table lacks one of its columns.
    exec(QStringLiteral("ALTER TABLE S_DATAREPORT1 DROP COLUMN Product_code2"));
    boxesExpected = true;
    history::openProductionHistory();
    printRow(1);
    ASSERT_GE(boxes->count(), 2);
    EXPECT_EQ(boxes->last().text, u"저장실패");   // after the logged failure's own message
    EXPECT_EQ(boxes->last().title, u"오류");
    EXPECT_FALSE(forms::screen<DataReport1>().Loaded());
    EXPECT_EQ(buffer(), QStringList());
    EXPECT_TRUE(log().contains("작업지시목록"));
}

TEST(TicketDate, ProductionDateText)
{
    const struct
    {
        const char *end, *text;
    } cases[] = {{"2013-05-10", "2013년 05월 10일 "}, {"2024-12-01", "2024년 12월 01일 "}, {"", ""}, {"미정", "미정"}};
    for (const auto &c : cases)
        EXPECT_EQ(ticket::productionDateText(QString::fromUtf8(c.end)), QString::fromUtf8(c.text)) << c.end;
}

// Two terminals print at the same moment on their own connections: their statements interleave,
// and each reads and removes only its own ticket.
TEST_F(Ticket, TwoTerminalsPrintingAtOnceKeepTheirOwnTickets)
{
    db::Connection other;
    other.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
    ticket::Values a{QStringLiteral("사출"), QStringLiteral("세단"), QStringLiteral("25"), QStringLiteral("FG1"),
                     QStringLiteral("A-PART"), QStringLiteral("도어"), QStringLiteral("LA"), QStringLiteral("20240315001001"),
                     QStringLiteral("김"), QStringLiteral("2024-03-15")};
    ticket::Values b = a;
    b.pumbun = QStringLiteral("B-PART");
    b.key = QStringLiteral("20240315002001");
    b.lotNo = QStringLiteral("LB");
    const QDateTime at(today, QTime(10, 30));
    const QString ta = ticket::printToken(ip, at), tb = ticket::printToken(QStringLiteral("10.9.9.9"), at);
    ASSERT_NE(ta, tb);

    ASSERT_TRUE(ModDB::gfExecTrans(ticket::insertSql(a, ta), gGlbl_Conn));
    // The other terminal's first print removes its own leftovers only.
    ASSERT_TRUE(ModDB::gfExecTrans(ticket::staleRowsSql(QStringLiteral("10.9.9.9")), other));
    ASSERT_TRUE(ModDB::gfExecTrans(ticket::insertSql(b, tb), other));
    ASSERT_TRUE(ModDB::gfExecTrans(ticket::updateSql(a, ta), gGlbl_Conn));
    ASSERT_TRUE(ModDB::gfExecTrans(ticket::updateSql(b, tb), other));

    const auto ra = ticket::readBuffer(ta, gGlbl_Conn, QString());
    ASSERT_TRUE(ra && ra->size() == 1);
    EXPECT_EQ(ra->first().pumbun, u"A-PART");
    EXPECT_EQ(ra->first().pumbun2, u"A-PART");
    EXPECT_EQ(ra->first().lotNo2, u"LA");
    ASSERT_TRUE(ModDB::gfExecTrans(ticket::deleteSql(ta), gGlbl_Conn));

    const auto rb = ticket::readBuffer(tb, other, QString());
    ASSERT_TRUE(rb && rb->size() == 1);
    EXPECT_EQ(rb->first().pumbun, u"B-PART");
    EXPECT_EQ(rb->first().pumbun2, u"B-PART");
    EXPECT_EQ(rb->first().opSeqSub2, b.key);
    EXPECT_EQ(buffer(), QStringList{b.key + QLatin1Char('|') + tb});
}
