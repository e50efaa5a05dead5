// The client's entry point: wires the screens of the subsystems together and runs start-up.

#include "core/FrmSplash.h"
#include "core/ModFN.h"
#include "core/installation.h"
#include "history/frm_S_ImgSHow_One.h"
#include "inspection/frm_S_jajutest.h"
#include "production/frm_S_jakupjisi_list.h"
#include "touch/frmImgShow.h"
#include "touch/login.h"

#include "platform/forms/fonts.h"
#include "platform/forms/screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

namespace {

// For the demo run and the end-to-end test: NORVA_SCREENSHOT=<file> saves what the display shows
// NORVA_SCREENSHOT_MS after start-up has opened its entry screen (1000 unless set);
// NORVA_QUIT_AFTER_SCREENSHOT=1 then ends the program.
void scheduleScreenshot()
{
    const QString file = qEnvironmentVariable("NORVA_SCREENSHOT");
    if (file.isEmpty())
        return;
    const int ms = qEnvironmentVariableIsSet("NORVA_SCREENSHOT_MS") ? qEnvironmentVariableIntValue("NORVA_SCREENSHOT_MS") : 1000;
    QTimer::singleShot(ms, qApp, [file] {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (QScreen *screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(file);
        // Beside the picture, the names of the windows it shows, for the end-to-end test.
        QFile list(file + QStringLiteral(".windows"));
        if (list.open(QIODevice::WriteOnly))
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    list.write(w->objectName().toUtf8() + (w->inherits("QMessageBox") ? " (message box)" : "") + '\n');
        if (qEnvironmentVariableIntValue("NORVA_QUIT_AFTER_SCREENSHOT") == 1)
            QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Report_NORVA"));
    forms::installFontSubstitutions();

    ModFN::setImageViewer(&frmImgShow::showImage);
    touch::setMasterLoginHash(Installation::read().masterLoginHash);
    production::registerWorkOrderList();
    inspection::registerScreens();
    FrmSplash::setEntryOpener([] {
        switch (Installation::read().entry) {
        case Installation::EntryScreen::Login:
            touch::openLogin();
            break;
        case Installation::EntryScreen::SiteChoice:
            touch::openSiteChoice();
            break;
        case Installation::EntryScreen::StatusBoard:
            forms::screen<frm_S_ImgSHow_One>().show();
            break;
        }
        scheduleScreenshot();
    });

    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    if (splash.ended())
        return 0;
    splash.show();
    return app.exec();
}
