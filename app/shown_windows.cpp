/*
 * Records what the display shows, for a reader that waits: writeShownWindows lists the object name
 * of each visible top-level window, and saveScreenshot grabs the primary screen.
 */
#include "shown_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace client {

void writeShownWindows(const QString &file)
{
    // The target's folder is made first, so a fresh path works.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile list(file + QStringLiteral(".part"));
    if (!list.open(QIODevice::WriteOnly))
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            list.write(w->objectName().toUtf8() + (w->inherits("QMessageBox") ? " (message box)" : "") + '\n');
    list.close();
    // Whole or not at all, for a reader that waits for the file.
    QFile::remove(file);
    // rename does not overwrite, so the old list is removed first; a reader sees either no file or
    // a complete one.
    list.rename(file);
}

void saveScreenshot(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(file);
}

} // namespace client
