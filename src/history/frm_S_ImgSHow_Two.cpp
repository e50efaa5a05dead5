#include "history/frm_S_ImgSHow_Two.h"

#include "history/history_sql.h"

#include "core/ModDB.h"
#include "core/ModIP.h"
#include "core/globals.h"
#include "core/installation.h"
#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/system/process.h"
#include "touch/frmImgShow.h"

#include <QFileInfo>

#include <algorithm>
#include <QGroupBox>
#include <QPixmap>

namespace {

const QString kCaption = QStringLiteral("이미지 로더 2");

forms::WindowDesign loaderDesign()
{
    forms::WindowDesign d;
    d.name = QStringLiteral("frm_S_ImgSHow_Two");
    d.caption = kCaption;
    d.twips = QRect(20500, 0, 20490, 11520);
    d.backColor = 0xE0E0E0;
    d.border = forms::WindowDesign::FixedSingle;
    d.sizer = true;
    return d;
}

} // namespace

frm_S_ImgSHow_TwoView::frm_S_ImgSHow_TwoView(QDialog *window)
{
    Frame1 = forms::place<QGroupBox>(window, QStringLiteral("Frame1"), 240, 120, 19500, 9375);
    Frame1->setTitle(QStringLiteral("이미지"));
    forms::setDesignFont(Frame1, QStringLiteral("굴림"), 12, true);
    imgProduct = forms::place<ImgBox>(Frame1, QStringLiteral("imgProduct"), 240, 360, 19005, 8895);
    ProgressBar1 = forms::place<forms::ProgressBar>(window, QStringLiteral("ProgressBar1"), 240, 9615, 19500, 735);
    Timer1 = new forms::Timer(window, QStringLiteral("Timer1"), 100, false);
}

frm_S_ImgSHow_Two::frm_S_ImgSHow_Two() : forms::Form<frm_S_ImgSHow_TwoView>(loaderDesign()) {}

void frm_S_ImgSHow_Two::wire(frm_S_ImgSHow_TwoView &v)
{
    connect(v.Timer1, &QTimer::timeout, this, &frm_S_ImgSHow_Two::Timer1_Timer);
}

void frm_S_ImgSHow_Two::Form_Load()
{
    Move(20500, 0, 20490, 11520);
    // Beside a board of 28500 twips the loader lies on the right of a wide display; on a display
    // too small for it (a picture-monitor PC of its own) it is scaled down to fit at the corner.
    const QSize display = forms::displaySize();
    const double fit = std::min({1.0, display.width() * double(forms::TwipsPerPixel) / 20490,
                                 display.height() * double(forms::TwipsPerPixel) / 11520});
    if (fit < 1.0)
        Move(0, 0, int(20490 * fit), int(11520 * fit));
    frm_S_ImgSHow_TwoView &v = view();
    v.ProgressBar1->setMax(100);
    v.Timer1->setInterval(100);
    v.Timer1->setEnabled(true);
}

QString frm_S_ImgSHow_Two::pictureFolder()
{
    return Installation::read().pictureFolder;
}

QString frm_S_ImgSHow_Two::noPhotoPath()
{
    return platform::programPath(QStringLiteral("img/no_photo.gif"));
}

void frm_S_ImgSHow_Two::Timer1_Timer()
{
    frm_S_ImgSHow_TwoView &v = view();
    v.ProgressBar1->setValue(v.ProgressBar1->Value() + 1);
    if (v.ProgressBar1->Value() < 100)
        return;
    // The cycle stands still while a lookup runs, so a message box left unanswered on an
    // unattended monitor is never joined by another one.
    v.Timer1->setEnabled(false);
    lsQuery();
    if (!Loaded())
        return;   // closed while a box was open
    v.ProgressBar1->setValue(0);
    v.Timer1->setEnabled(true);
}

void frm_S_ImgSHow_Two::lsQuery()
{
    const QString ip = ModIP::gfGetIPAddress();
    gGlbl_Sql = picture::runningPartSql(ip);
    const bool found = ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, Caption());
    if (!found) {
        ModDB::closeSharedRs();
        // After a failed query the logger has shown its message: the no-photo picture and no
        // second box.
        const bool queryFailed = ModDB::gfLastFailed();
        if (!showFile(noPhotoPath()) && !queryFailed)
            failed();
        return;
    }
    const db::Value part = gGlbl_Rs.Fields("품번").value();
    ModDB::closeSharedRs();
    if (part.isNull()) {
        failed();
        return;
    }
    const QString folder = pictureFolder();
    if (!QFileInfo(folder).isDir()) {
        failed();   // the picture folder cannot be reached
        return;
    }
    const std::optional<QString> file = picture::partPicturePath(folder, part.toString());
    const QString chosen = file && QFileInfo(*file).isFile() ? *file : noPhotoPath();
    if (!showFile(chosen))
        failed();
}

bool frm_S_ImgSHow_Two::showFile(const QString &file)
{
    QPixmap pm;
    if (!QFileInfo(file).isFile() || !pm.load(file))
        return false;
    view().imgProduct->setPicture(pm);
    m_shown = file;
    return true;
}

void frm_S_ImgSHow_Two::failed()
{
    forms::MsgBox(QStringLiteral("이미지 연결중에 오류가 발생하였습니다.") + QStringLiteral("\r\n")
                      + QStringLiteral("이미지 로더 화면을 다시 켜주시기 바랍니다."),
                  forms::vbCritical, QStringLiteral("연결오류"));
}
