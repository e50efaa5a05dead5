#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <sys/stat.h>

// One main for every test program: a real QApplication on the offscreen platform, so widget
// tests run on real screens without a display.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::temp().filePath(QStringLiteral("norva-xdg")).toUtf8();
        mkdir(dir.constData(), 0700);
        chmod(dir.constData(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Report_NORVA"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
