// The client's entry point: the start-up road of client.cpp.

#include "client.h"
#include "shown_windows.h"

#include <QApplication>
#include <QTimer>

namespace {

// For the demo run: NORVA_SCREENSHOT=<file> saves what the display shows NORVA_SCREENSHOT_MS
// after start-up has opened its entry screen (1000 unless set), with the names of the shown
// windows beside it; NORVA_QUIT_AFTER_SCREENSHOT=1 then ends the program.
void scheduleScreenshot()
{
    const QString file = qEnvironmentVariable("NORVA_SCREENSHOT");
    if (file.isEmpty())
        return;
    const int ms = qEnvironmentVariableIsSet("NORVA_SCREENSHOT_MS") ? qEnvironmentVariableIntValue("NORVA_SCREENSHOT_MS") : 1000;
    QTimer::singleShot(ms, qApp, [file] {
        client::saveScreenshot(file);
        client::writeShownWindows(file + QStringLiteral(".windows"));
        if (qEnvironmentVariableIntValue("NORVA_QUIT_AFTER_SCREENSHOT") == 1)
            QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return client::startUp(app, &scheduleScreenshot);
}
