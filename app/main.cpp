// The client's entry point: wires the screens of the subsystems together (client.cpp) and runs
// start-up.

#include "client.h"

#include "operator_script.h"

#include "core/FrmSplash.h"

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
    client::setUp(app);
    FrmSplash::setEntryOpener([] {
        client::openEntryScreen();
        scheduleScreenshot();
    });

    FrmSplash &splash = forms::screen<FrmSplash>();
    splash.load();
    if (splash.ended())
        return 0;
    splash.show();
    return app.exec();
}
