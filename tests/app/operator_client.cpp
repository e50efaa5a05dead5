// The client as a plant PC starts it, with an operator's steps played against it from the file
// its argument names: the end-to-end tests' finger on the panel.

#include "client.h"
#include "operator_script.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString script = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return client::startUp(app, [script] {
        if (!script.isEmpty())
            operatorscript::play(script);
    });
}
