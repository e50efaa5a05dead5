#include "core/FrmSplash.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/Modini.h"
#include "core/downloader.h"
#include "core/globals.h"
#include "core/installation.h"
#include "core/updater.h"
#include "core/version.h"

#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/wait.h"
#include "platform/http/inet.h"
#include "platform/system/process.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

std::function<void()> &entryOpener()
{
    static std::function<void()> open;
    return open;
}

forms::WindowDesign splashDesign()
{
    forms::WindowDesign d;
    d.name = QStringLiteral("FrmSplash");
    d.caption = QStringLiteral("Report_NORVA");
    d.twips = QRect(5895, 7260, 7140, 1500);
    d.border = forms::WindowDesign::None;
    d.backColor = 0xFFFFFF;
    return d;
}

} // namespace

FrmSplashView::FrmSplashView(QDialog *window)
{
    window->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    imgSplash = forms::place<QLabel>(window, QStringLiteral("imgSplash"), 45, 45, 7140 - 90, 1500 - 90);
    imgSplash->setAlignment(Qt::AlignCenter);
    imgSplash->setText(QStringLiteral("Report_NORVA"));
    imgSplash->setStyleSheet(QStringLiteral("background:#1f3b63;color:white;font-size:28px;font-weight:bold;"));
    DN = forms::place<DownLoadControl>(window, QStringLiteral("DN"), 0, 0, 15, 15);
    DN->hide();
    Inet1 = new Inet(window);
    Inet1->setObjectName(QStringLiteral("Inet1"));
    Timer1 = new QTimer(window);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
}

FrmSplash::FrmSplash() : forms::Form<FrmSplashView>(splashDesign()) {}

void FrmSplash::setEntryOpener(std::function<void()> open)
{
    entryOpener() = std::move(open);
}

void FrmSplash::wire(FrmSplashView &v)
{
    QObject::connect(v.Timer1, &QTimer::timeout, this, &FrmSplash::Timer1_Timer);
}

void FrmSplash::failAndEnd()
{
    forms::MsgBox(QStringLiteral("서버에 접속할 수 없습니다. 확인하여 주시기 바랍니다.") + QStringLiteral("\r\n")
                      + QStringLiteral("시스템을 종료합니다."),
                  forms::vbCritical, QStringLiteral("에러"));
    m_ended = true;
    platform::endProgram(0);
}

void FrmSplash::Form_Load()
{
    m_ended = false;
    if (platform::isAnotherCopyRunning()) {
        forms::MsgBox(QStringLiteral("이미 실행중입니다."), forms::vbInformation, QStringLiteral("알림"));
        m_ended = true;
        platform::endProgram(0);
        return;
    }
    // An update cut off while it swapped the program's files is completed or rolled back
    // before any of them is used; a folder that stays a mix of two releases does not run.
    if (!Updater::recoverAtStart()) {
        failAndEnd();
        return;
    }
    Modini::gsIniWriteDefault();
    Modini::gsIniRead();
    lsVersionCheck();
    if (m_ended)
        return;
    view().Timer1->start();
}

void FrmSplash::lsVersionCheck()
{
    const Installation::Values inst = Installation::read();
    FrmSplashView &v = view();

    QString local;
    const QString localFile = platform::programPath(QStringLiteral("Report_NORVA_version.txt"));
    if (QFileInfo::exists(localFile)) {
        QFile f(localFile);
        std::optional<QString> field;
        if (f.open(QIODevice::ReadOnly))
            field = Version::firstField(f.readAll());
        if (!field) {
            failAndEnd();
            return;
        }
        local = *field;
    }

    // The placeholder picture: failures reach only the downloader's events, except a transfer
    // that passes its deadline (a server that answers a byte now and then), which ends start-up
    // as a failed version fetch does rather than hold it.
    v.DN->I1().setDeadlineMs(inst.webDeadlineMs);
    v.DN->setUrl(Installation::webAddress(inst, QStringLiteral("/RQM/no_photo.gif")));
    v.DN->GetFileInformation();
    if (v.DN->FileSize() > 0)
        v.DN->setSaveLocation(platform::programPath(QStringLiteral("img/no_photo.gif")));
    v.DN->DownLoad();
    if (v.DN->I1().TimedOut()) {
        failAndEnd();
        return;
    }
    QCoreApplication::processEvents();

    // The version fetch blocks: the screens are only repainted while it waits.
    Inet::setWaitPump(&forms::repaintWhileWaiting);
    v.Inet1->setTimeoutMs(std::min(v.Inet1->TimeoutMs(), inst.webDeadlineMs));
    const std::optional<QByteArray> server = v.Inet1->OpenURL(Installation::webAddress(inst, QStringLiteral("/NORVA/Report_NORVA_version.txt")));
    // Only a success answer carries the version: an error page ("503 Service Unavailable") is
    // no answer at all, never a version that starts the updater.
    if (!server || !v.Inet1->OpenURLStatus().startsWith(QLatin1Char('2'))) {
        failAndEnd();
        return;
    }
    if (Version::needsUpdate(local, QString::fromUtf8(*server))) {
        if (!platform::startProgram(platform::programPath(QStringLiteral("update")))) {
            failAndEnd();
            return;
        }
        m_ended = true;
        platform::endProgram(0);
    }
}

void FrmSplash::Timer1_Timer()
{
    view().Timer1->stop();
    if (!ModDB::gfDBConnect()) {
        failAndEnd();
        return;
    }
    gGlbl_Sql = QStringLiteral("\nselect convert(char(10),getdate(),120) As SDATE,\nconvert(char(8),getdate(),114) as STIME");
    if (ModFN::gfOpenRs(gGlbl_Sql, false)) {
        try {
            const QDate day = QDate::fromString(gGlbl_Rs.Fields(QStringLiteral("SDATE")).toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
            const QTime time = QTime::fromString(gGlbl_Rs.Fields(QStringLiteral("STIME")).toString().trimmed(), QStringLiteral("HH:mm:ss"));
            // On the embedded database the server clock is this PC's own: nothing to set. A
            // refusal (no right to set the clock, a text the system does not take) is ignored.
            if (!gGlbl_Conn.isEmbedded()) {
                if (day.isValid())
                    platform::setSystemDate(day);
                if (time.isValid())
                    platform::setSystemTime(time);
            }
        } catch (const db::Error &) {
        }
    }
    if (gGlbl_Rs.State() == db::adStateOpen)
        gGlbl_Rs.Close();
    unload();
    if (entryOpener())
        entryOpener()();
}
