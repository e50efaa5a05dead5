#include <QApplication>
#include <QLabel>

// The client's entry point: start-up lives in the core; this only creates the application.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Report_NORVA"));
    QLabel board(QStringLiteral("NORVA 현황판"));
    board.setWindowTitle(QStringLiteral("NORVA 현황판"));
    board.resize(1024, 768);
    board.show();
    return app.exec();
}
