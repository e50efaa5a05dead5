/*
 * Issues the process transfer sheet of the work shown on the running-work screen.
 * transferSheetInput reads eight captions of that screen's labels by object name into a
 * TransferSheetInput. The issue button refuses when the running record's sub-sequence label is
 * empty; otherwise it reads the installation's template sheet, fills it with the input and today's
 * date, and opens a print preview. A template that cannot be read yields a message carrying the
 * reader's reason. The close key only unloads.
 */
#include "production/frm_S_operation_sheet.h"

#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"
#include "platform/report/sheet.h"
#include "platform/system/clock.h"
#include "production/dayreport_link.h"
#include "production/transfer_sheet.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"

#include <QDir>
#include <QFileInfo>

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_S_operation_sheet");
const QString kCaption = QStringLiteral("공정이동표 발행");
constexpr ColorValue kBack = 14915091;   // 0xE39613

} // namespace

namespace production {

TransferSheetInput transferSheetInput()
{
    TransferSheetInput in;
    in.processCaption = dayreport::caption(QStringLiteral("lblWC_name"));
    in.productName = dayreport::caption(QStringLiteral("lblProduct_name"));
    in.carCode = dayreport::caption(QStringLiteral("lblCar_code"));
    in.goodCount = dayreport::caption(QStringLiteral("lblOk_Cnt"));
    in.employeeName = dayreport::caption(QStringLiteral("lblEmployee_name"));
    in.productCode = dayreport::caption(QStringLiteral("lblProduct_code"));
    in.seq = dayreport::caption(QStringLiteral("lbl_jakupjisi_num"));
    in.shift = dayreport::caption(QStringLiteral("lbl_juya"));
    return in;
}

} // namespace production

OperationSheetView::OperationSheetView(QDialog *w)
{
    lbl_juya = place<Label>(w, QStringLiteral("lbl_juya"), 525, 1590, 6930, 615);
    lbl_juya->setCaption(QStringLiteral("공정이동표 발행을 하시 겠습니까? "));
    lbl_juya->setTransparent(true);
    lbl_juya->setAlignment(Qt::AlignCenter);
    setDesignFont(lbl_juya, QStringLiteral("HY헤드라인M"), 20.25);
    cmdmakestatement = place<TouchButton>(w, QStringLiteral("cmdmakestatement"), 1395, 3210, 2190, 1500);
    cmdmakestatement->setCaption(QStringLiteral("발행"));
    setDesignFont(cmdmakestatement, QStringLiteral("굴림"), 39.75, true);
    cmdUnload = touch::placeKey(w, QStringLiteral("cmdUnload"), 3960, 3210, 2220, 1500, touch::face::close);
    cmdUnload->setAccessibleName(QStringLiteral("닫기"));   // the word its picture shows
    lblCar_name = place<Label>(w, QStringLiteral("lblCar_name"), 4245, 1695, 5535, 630);
    lblCar_name->setTransparent(true);
}

frm_S_operation_sheet::frm_S_operation_sheet()
    : Form(WindowDesign{kName, kCaption, QRect(0, 0, 7620, 5700), kBack, WindowDesign::FixedSingle})
{
}

void frm_S_operation_sheet::wire(OperationSheetView &v)
{
    QObject::connect(v.cmdmakestatement, &QAbstractButton::clicked, this,
                     &frm_S_operation_sheet::cmdmakestatement_Click);
    QObject::connect(v.cmdUnload, &QAbstractButton::clicked, this, &frm_S_operation_sheet::cmdUnload_Click);
}

void frm_S_operation_sheet::Form_Load()
{
    const QSize display = forms::displaySize();
    // Centres the dialog by subtracting its twips size from the display's converted size and
    // halving.
    setTop((int(pxToTwips(display.height())) - Height()) / 2);
    setLeft((int(pxToTwips(display.width())) - Width()) / 2);
}

void frm_S_operation_sheet::cmdUnload_Click()
{
    unload();
}

void frm_S_operation_sheet::cmdmakestatement_Click()
{
    // The input is gathered before the check, but only the sub-sequence label decides whether a
    // record is running.
    const TransferSheetInput in = transferSheetInput();
    // Without a running record the sheet would carry no lot and no product.
    if (dayreport::caption(QStringLiteral("lblOp_seq_sub")).isEmpty()) {
        MsgBox(QStringLiteral("진행중인 작업이 없습니다.\r\n작업을 선택한 후 발행하여 주십시오."), vbExclamation);
        return;
    }

    std::optional<spreadsheet::Worksheet> sheet;
    QString why;
    {
        forms::WaitScope wait;
        const QString path = transferSheetTemplatePath();
        // The template's folder is made when it is missing, so the installation sees where the
        // template goes.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // On failure the optional stays empty and `why` is filled; the sheet is filled only when
        // the read succeeded.
        sheet = spreadsheet::readXlsx(path, kTransferSheetName, &why);
        if (sheet)
            fillTransferSheet(*sheet, in, platform::Clock::today());
    }
    if (!sheet) {
        // The reason is shown with native separators because it may name the template's path.
        MsgBox(QStringLiteral("공정이동표 양식을 열 수 없습니다.\r\n") + QDir::toNativeSeparators(why), vbExclamation);
        return;
    }
    report::previewSheet(*sheet, QStringLiteral("공정이동표"));
}
