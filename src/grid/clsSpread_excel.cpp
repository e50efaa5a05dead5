// The spreadsheet export of a grid. The grid, its column-header rows included, goes into an
// .xlsx file in the program's "excel" folder with the page already set up for printing; the
// file is then opened with the desktop's program for spreadsheets (Excel_Convert) or shown in a
// print preview (Excel_Print). The header rows are copied into the grid's top rows for the time
// of the export, as the grid's own export writes data rows only, and always taken out again.
#include "grid/clsSpread.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/report/sheet.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"

#include <QDir>
#include <QFileInfo>

using spread::fpSpread;

namespace {

// The export's file: the program folder, "excel", the caption without its "/", the time as
// yyMMddhhmmss and the extension of the file's format.
QString exportPath(const QString &caption, const QDateTime &now)
{
    QString name = caption;
    name.remove(QLatin1Char('/'));
    return platform::programPath(QStringLiteral("excel\\") + name + now.toString(QStringLiteral("yyMMddHHmmss"))
                                 + QStringLiteral(".xlsx"));
}

// Two exports within one second would share a name: the later one takes "(2)", "(3)" ... so no
// call writes over an earlier file.
QString freeName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    for (int n = 2;; ++n) {
        const QString candidate =
            info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("(%1).").arg(n) + info.suffix();
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

spreadsheet::PageSetup pageSetupOf(bool forPrint, int headerRows, int dataRows, const QString &caption,
                                   const QString &centre, const QString &left, const QString &right, int orientation)
{
    using spreadsheet::InchesToPoints;
    spreadsheet::PageSetup p;
    p.printArea = QStringLiteral("$1:$") + QString::number(headerRows + dataRows);
    if (centre.isEmpty())
        p.centerHeader = QStringLiteral("&24") + caption;
    else
        p.centerHeader = forPrint ? centre : QStringLiteral("&24") + centre;
    p.leftHeader = QStringLiteral("&10") + left;
    p.rightHeader = QStringLiteral("&10") + right;
    p.printHeadings = false;
    p.orientation = forPrint ? orientation : 2;
    p.centerFooter = QStringLiteral("&N페이지 중 &P페이지");
    p.fitToPages = true;   // Zoom False
    p.fitToPagesWide = 1;
    p.fitToPagesTall = 10000;
    p.printErrors = 0;
    p.printTitleRows = QStringLiteral("$1:$") + QString::number(headerRows);
    p.printTitleColumns = QString();
    p.leftMargin = InchesToPoints(0.5);
    p.rightMargin = InchesToPoints(0.5);
    p.topMargin = InchesToPoints(1);
    p.bottomMargin = InchesToPoints(0.5);
    p.centerHorizontally = true;
    p.centerVertically = false;
    return p;
}

void exportFailed(const QString &why)
{
    forms::MsgBox(QStringLiteral("엑셀 파일을 만들지 못했습니다.\r\n") + why, forms::vbExclamation);
}

} // namespace

std::optional<clsSpread::GridExport> clsSpread::exportGrid(forms::Screen *argForm, const QString &argCenterHeader,
                                                           const QString &argLeftHeader, const QString &argRightHeader,
                                                           bool forPrint, int argOrientation)
{
    fpSpread &s = grid();
    if (s.MaxRows() == 0) {
        forms::MsgBox(QStringLiteral("현재 레코드가 존재하지 않습니다\r\n엑셀로 변환할 데이터가 없습니다"),
                      forms::vbExclamation);
        return std::nullopt;
    }
    const int h = s.ColHeaderRows();
    const int c = s.MaxCols();
    const QString caption = argForm ? argForm->Caption() : QString();

    // The header texts, then as many rows at the top of the grid that carry them.
    QList<QStringList> headers;
    for (int i = 1; i <= h; ++i) {
        QStringList texts;
        for (int j = 1; j <= c; ++j) {
            s.setCol(j);
            s.setRow(i - 1001);
            texts << s.Text();
        }
        headers << texts;
    }
    int inserted = 0;
    auto takeOut = [&] {
        for (; inserted > 0; --inserted) {
            s.setRow(1);
            s.setAction(5);
            s.setMaxRows(s.MaxRows() - 1);
        }
    };
    for (int i = 1; i <= h; ++i) {
        s.setMaxRows(s.MaxRows() + 1);
        s.setRow(i);
        s.setAction(7);
        ++inserted;
        for (int j = 1; j <= c; ++j) {
            s.setCol(j);
            s.setRow(i);
            s.setCellType(1);
            s.setTypeHAlign(2);
            s.setTypeVAlign(2);
            s.setText(headers[i - 1][j - 1]);
        }
    }
    // A screen whose grid joins its header rows joins the copied ones the same way.
    if (h > 1 && !(argForm && QMetaObject::invokeMethod(argForm, "lsSSHeader", Q_ARG(qint16, 1)))) {
        takeOut();
        exportFailed(QStringLiteral("화면에 머리글 처리(lsSSHeader)가 없습니다."));
        return std::nullopt;
    }

    GridExport out;
    out.path = exportPath(caption, platform::Clock::now());
    out.sheet = s.exportSheet(QStringLiteral("Sheet1"));
    takeOut();

    const int n = s.MaxRows();
    out.sheet.page = pageSetupOf(forPrint, h, n, caption, argCenterHeader, argLeftHeader, argRightHeader,
                                 argOrientation);
    // The whole sheet shrinks its texts to their cells, and is protected.
    for (auto &[ref, cell] : out.sheet.cells)
        cell.style.shrinkToFit = true;
    out.sheet.protect = true;

    const QString folder = QFileInfo(out.path).absolutePath();
    if (!QDir().mkpath(folder)) {
        exportFailed(QStringLiteral("폴더를 만들 수 없습니다: ") + QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    out.path = freeName(out.path);
    QString why;
    if (!spreadsheet::writeXlsx(out.sheet, out.path, &why)) {
        exportFailed(QDir::toNativeSeparators(out.path) + QStringLiteral("\r\n") + why);
        return std::nullopt;
    }
    return out;
}

void clsSpread::Excel_Convert(forms::Screen *argForm, const QString &argCenterHeader, const QString &argLeftHeader,
                              const QString &argRightHeader)
{
    const auto done = exportGrid(argForm, argCenterHeader, argLeftHeader, argRightHeader, false, 2);
    if (done && !platform::openDocument(done->path))
        forms::MsgBox(QStringLiteral("엑셀 파일을 열 프로그램이 없습니다.\r\n파일: ")
                          + QDir::toNativeSeparators(done->path),
                      forms::vbInformation);
}

void clsSpread::Excel_Print(forms::Screen *argForm, const QString &argCenterHeader, const QString &argLeftHeader,
                            const QString &argRightHeader, int argOrientation)
{
    const auto done = exportGrid(argForm, argCenterHeader, argLeftHeader, argRightHeader, true, argOrientation);
    if (!done)
        return;
    report::previewSheet(done->sheet, QFileInfo(done->path).fileName());
}
