/*
 * Schedules actions on the next modal window from the event loop. whenModal starts a 5 ms timer
 * that waits for a visible active modal widget other than the one active when it was scheduled. It
 * runs the action once and stops at the timeout either way. clickInNextModal and closeNextModal
 * are two such actions.
 */
#include "testkit.h"

#include "platform/forms/design.h"
#include "platform/forms/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace forms::testkit {

void whenModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    // QPointer turns a previous modal that is destroyed meanwhile into null instead of a dangling
    // pointer.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *poll = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, before, act = std::move(act), timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool fresh = modal && modal != before.data() && modal->isVisible();
        // Polling continues until a new modal shows or the time runs out. On timeout the timer
        // stops and `act` is never called.
        if (!fresh && clock->elapsed() < timeoutMs)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (fresh)
            act(modal);
    });
    poll->start();
}

void clickInNextModal(const QString &name, int timeoutMs)
{
    whenModal(
        [name](QWidget *modal) {
            if (auto *b = modal->findChild<QAbstractButton *>(name))
                b->click();
        },
        timeoutMs);
}

void closeNextModal(int timeoutMs)
{
    whenModal([](QWidget *modal) { modal->close(); }, timeoutMs);
}

void useDesignDisplay()
{
    // The pixel size is the design's full-screen twips divided by TwipsPerPixel.
    setDisplaySize(QSize(FullScreenWidth / TwipsPerPixel, FullScreenHeight / TwipsPerPixel));
}

} // namespace forms::testkit
