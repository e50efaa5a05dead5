// The process transfer sheet issued from the running-work screen, walked offscreen on the
// embedded plant with the demo template: its cells, its preview, the lot the end then posts, and
// the refusals.

#include "production_fixture.h"
#include "posting_fixture.h"

#include "platform/report/sheet.h"
#include "platform/spreadsheet/workbook.h"
#include "production/frm_S_dayReport.h"
#include "production/frm_S_operation_sheet.h"

#include "../support/temp_plant.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace production_test;

namespace {

const QString kTemplate = QStringLiteral("모벨_공정이동표(입고).xlsx");

class TransferSheet : public ProductionTest
{
protected:
    const QString seq = QStringLiteral("20240315001001");

    void SetUp() override
    {
        ProductionTest::SetUp();
        runningRecord(QStringLiteral("('CM1','MAT-1','원단','C1','원자재','M')"), QStringLiteral("('N2','N1','CM1',1)"),
                      QStringLiteral("('CM1', 50, '자재입고', 'A1', 50, '2024-03-01')"));
        templatePath = QDir(plant.folder()).filePath(QStringLiteral("excel/") + kTemplate);
        QDir().mkpath(QFileInfo(templatePath).absolutePath());
        ASSERT_TRUE(QFile::copy(testing_support::sourceDir() + QStringLiteral("/db/excel/") + kTemplate, templatePath));
    }

    void loadRecord()
    {
        production::handOverToDayReport(production::HandOver{QStringLiteral("P10"), QStringLiteral("M01"), seq, QString(), seq});
        DayReportView &v = day().view();
        ASSERT_EQ(v.lblOp_seq_sub->Caption(), seq);
        v.lblOk_Cnt->setCaption(QStringLiteral("10"));
        v.lblBad_Cnt->setCaption(QStringLiteral("0"));
        v.lblJakup_Cnt->setCaption(QStringLiteral("10"));
        day().lsBottomQuery();
        day().lsTuip_Sum();
    }
    static frm_S_dayReport &day() { return forms::screen<frm_S_dayReport>(); }
    static frm_S_operation_sheet &sheet() { return forms::screen<frm_S_operation_sheet>(); }
    QByteArray templateHash() const
    {
        QFile f(templatePath);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }
    static report::SheetPreview &preview() { return forms::screen<report::SheetPreview>(); }
    // Touches "발행" and returns the text of the preview's pages (blanks compared away: the PDF's
    // text gives some as control characters); "" when no preview opened. The preview is closed.
    QString issue(const QString &screenshot = {})
    {
        sheet().show();
        preview().unload();
        QTest::mouseClick(sheet().view().cmdmakestatement, Qt::LeftButton);
        if (!preview().isShown())
            return QString();
        const QString pdf = QDir(plant.folder()).filePath(QStringLiteral("sheet.pdf"));
        QString text;
        if (report::writePdf(preview().document(), pdf)) {
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            p.waitForFinished(20000);
            text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("[\\s\\p{Cc}]")));
        }
        if (!screenshot.isEmpty()) {
            QTest::qWait(50);
            preview().window()->grab().save(screenshot);
        }
        QTest::mouseClick(preview().view().cmdClose, Qt::LeftButton);
        return text;
    }

    QString templatePath;
};

} // namespace

TEST_F(TransferSheet, FillsTheTemplatesCellsWithTheRunningRecordAndThePostingsLot)
{
    messagesExpected = true;
    loadRecord();
    DayReportView &v = day().view();
    EXPECT_EQ(v.lblLotno->Caption(), QString());   // the posting has not been prepared yet

    // The cells as the template gets them; its other cells stay as they were.
    auto filled = spreadsheet::readXlsx(templatePath, production::kTransferSheetName);
    ASSERT_TRUE(filled);
    const QString captionA2 = filled->text(2, 1);
    production::fillTransferSheet(*filled, production::transferSheetInput(), platform::Clock::today());
    const QString lot = QStringLiteral("20240315/A");
    const QString wc = v.lblWC_name->Caption();
    ASSERT_FALSE(wc.isEmpty());
    EXPECT_EQ(filled->text(1, 1), QStringLiteral("공정이동표(공정명 :") + wc + QStringLiteral(")"));
    EXPECT_EQ(filled->text(2, 2), QStringLiteral("도어트림 LH"));
    EXPECT_EQ(filled->text(3, 2), QString());   // nothing sets the car code label
    EXPECT_EQ(filled->text(4, 2), QStringLiteral("10EA"));
    EXPECT_EQ(filled->text(5, 2), v.lblEmployee_name->Caption());
    EXPECT_EQ(filled->text(6, 2), QStringLiteral("2024-03-15"));
    EXPECT_EQ(filled->text(7, 2), QStringLiteral("*") + lot + QStringLiteral("/FG1*"));
    EXPECT_EQ(filled->text(8, 2), lot);
    EXPECT_EQ(filled->text(2, 1), captionA2);
    EXPECT_TRUE(filled->cells.at({7, 2}).style.border);   // the template's look of the cell

    // Issued twice through the screen: the preview shows the sheet, the template stays as it is.
    sheet().show();
    QTest::qWait(50);
    sheet().window()->grab().save(QStringLiteral(NORVA_SCREENSHOT_DIR "/transfer-sheet-dialog.png"));
    const QByteArray before = templateHash();
    const QString shown = issue(QStringLiteral(NORVA_SCREENSHOT_DIR "/transfer-sheet-preview.png"));
    EXPECT_TRUE(shown.contains(QStringLiteral("공정이동표(공정명:"))) << shown.toStdString();
    for (const QString &part : {QStringLiteral("도어트림LH"), QStringLiteral("10EA"), QStringLiteral("2024-03-15"),
                                QStringLiteral("*20240315/A/FG1*")})
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << "\n" << shown.toStdString();
    v.lblOk_Cnt->setCaption(QStringLiteral("12"));
    EXPECT_TRUE(issue().contains(QStringLiteral("12EA")));
    EXPECT_EQ(templateHash(), before);
    EXPECT_TRUE(sheet().isShown());

    // The end posts the very lot the sheet carried.
    v.lblOk_Cnt->setCaption(QStringLiteral("10"));
    day().lsBottomQuery();
    day().lsTuip_Sum();
    QTest::mouseClick(v.btnEnd, Qt::LeftButton);
    ASSERT_EQ(msgs.texts, QStringList{QStringLiteral("저장이 완료되었습니다.")});
    db::Connection c;
    c.Open(plant.connectionText(QString::fromLatin1(kDb)));
    EXPECT_EQ(posting_test::rows(c, QStringLiteral("SELECT lot_no FROM P_SANGSAN_MASTER WHERE Op_Seq_sub = '20240315001001'")),
              QStringList{lot});
}

// Each refusal shows its message and no preview.
TEST_F(TransferSheet, RefusalsShowAMessageAndNoPreview)
{
    boxesExpected = true;
    struct Case
    {
        const char *name;
        bool record;
        enum { Kept, NoFolder, OtherSheet } templateState;
        const char *message;
    };
    const Case cases[] = {
        {"no running record", false, Case::Kept, "진행중인 작업이 없습니다."},
        {"no excel folder", true, Case::NoFolder, "공정이동표 양식을 열 수 없습니다."},
        {"no sheet 공정이동표", true, Case::OtherSheet, "공정이동표 양식을 열 수 없습니다."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.templateState == Case::NoFolder)
            QDir(QFileInfo(templatePath).absolutePath()).removeRecursively();
        if (c.templateState == Case::OtherSheet) {
            QDir().mkpath(QFileInfo(templatePath).absolutePath());
            spreadsheet::Worksheet other;
            other.name = QStringLiteral("Sheet1");
            other.setText(1, 1, QStringLiteral("x"));
            ASSERT_TRUE(spreadsheet::writeXlsx(other, templatePath));
        }
        if (c.record)
            loadRecord();
        const int before = boxes.count();
        EXPECT_EQ(issue(), QString());   // no preview
        ASSERT_EQ(boxes.count(), before + 1);
        EXPECT_TRUE(boxes.last().text.startsWith(QString::fromUtf8(c.message))) << boxes.last().text.toStdString();
        // The folder of the template is there afterwards, for the installation to fill.
        EXPECT_TRUE(!c.record || QDir(QFileInfo(templatePath).absolutePath()).exists());
    }
}
