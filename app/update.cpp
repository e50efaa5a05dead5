// The updater the client starts when the web server publishes a newer version: installs the
// release into the program folder and starts the client again. A refused release leaves the
// installation as it was and is logged in update.log; the client is then not started again,
// since it would find the same newer version and hand over here once more.

#include "core/updater.h"
#include "platform/system/process.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!Updater::run())
        return 1;
    return platform::startProgram(platform::programPath(QStringLiteral("Report_NORVA"))) ? 0 : 2;
}
