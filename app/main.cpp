// The client's entry point: wires the screens of the subsystems together and runs start-up.

#include "operator_script.h"

#include "core/FrmSplash.h"
#include "core/ModFN.h"
#include "core/installation.h"
#include "history/frm_S_ImgSHow_One.h"
#include "history/frm_S_ImgSHow_Two.h"
#include "history/history_frame.h"
#include "inspection/frm_S_jajutest.h"
#include "production/frm_S_jakupjisi_list.h"
#include "touch/frmImgShow.h"
#include "touch/login.h"

#include "platform/forms/fonts.h"
#include "platform/forms/screen.h"

#include <QApplication>
#include <QTimer>

namespace {

// For the demo run and the end-to-end tests: NORVA_SCREENSHOT=<file> saves what the display shows
// NORVA_SCREENSHOT_MS after start-up has opened its entry screen (1000 unless set), with the
// names of the shown windows beside it; NORVA_QUIT_AFTER_SCREENSHOT=1 then ends the program.
// NORVA_OPERATOR_SCRIPT=<file> plays an operator's steps from then on.
void scheduleScreenshot()
{
    const QString script = qEnvironmentVariable("NORVA_OPERATOR_SCRIPT");
    if (!script.isEmpty())
        app::playOperatorScript(script);
    const QString file = qEnvironmentVariable("NORVA_SCREENSHOT");
    if (file.isEmpty())
        return;
    const int ms = qEnvironmentVariableIsSet("NORVA_SCREENSHOT_MS") ? qEnvironmentVariableIntValue("NORVA_SCREENSHOT_MS") : 1000;
    QTimer::singleShot(ms, qApp, [file] {
        app::saveScreenshot(file);
        app::writeShownWindows(file + QStringLiteral(".windows"));
        if (qEnvironmentVariableIntValue("NORVA_QUIT_AFTER_SCREENSHOT") == 1)
            QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Report_NORVA"));
    // The program ends at its exit commands, at the status board's close and when start-up
    // fails; never because the last window Qt counts (often a dialog over the full screens,
    // which are tool windows) has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::installFontSubstitutions();

    ModFN::setImageViewer(&frmImgShow::showImage);
    touch::setMasterLoginHash(Installation::read().masterLoginHash);
    production::registerWorkOrderList();
    inspection::registerScreens();
    history::registerOpeners();
    FrmSplash::setEntryOpener([] {
        switch (Installation::read().entry) {
        case Installation::EntryScreen::Login:
            touch::openLogin();
            break;
        case Installation::EntryScreen::SiteChoice:
            touch::openSiteChoice();
            break;
        case Installation::EntryScreen::StatusBoard: {
            // The board's close ends the program: it is the last screen of its road.
            frm_S_ImgSHow_One &board = forms::screen<frm_S_ImgSHow_One>();
            QObject::connect(&board, &forms::Screen::unloaded, qApp, [] { QCoreApplication::exit(0); });
            board.show();
            break;
        }
        case Installation::EntryScreen::Picture: {
            // A picture-monitor PC: the loader cycles on its own; its close ends the program.
            frm_S_ImgSHow_Two &loader = forms::screen<frm_S_ImgSHow_Two>();
            QObject::connect(&loader, &forms::Screen::unloaded, qApp, [] { QCoreApplication::exit(0); });
            loader.show();
            break;
        }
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
