// The client's entry point: wires the screens of the subsystems together (client.cpp) and runs
// start-up.

#include "client.h"

#include "core/FrmSplash.h"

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
