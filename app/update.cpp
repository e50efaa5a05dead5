// The updater the client starts when the web server publishes a newer version: installs the
// release into the program folder and starts the client again. A refused release leaves the
// installation as it was and is logged in update.log; the client is then not started again,
// since it would find the same newer version and hand over here once more.
//
// NORVA_UPDATE_PAUSE_AT=<n> (for tests of cuts): before the n-th change of the program folder
// that a swap or its recovery makes, the updater says so on stderr and stops there, to be
// killed.

#include "core/updater.h"
#include "platform/system/process.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const char *pauseAt = std::getenv("NORVA_UPDATE_PAUSE_AT")) {
        const int at = std::atoi(pauseAt);
        Updater::setStepWatcher([at](int step, const QString &what) {
            if (step != at)
                return;
            std::fprintf(stderr, "paused before step %d: %s\n", step, what.toUtf8().constData());
            std::fflush(stderr);
            for (;;)
                QThread::sleep(60);
        });
    }
    if (!Updater::run())
        return 1;
    return platform::startProgram(platform::programPath(QStringLiteral("Report_NORVA"))) ? 0 : 2;
}
