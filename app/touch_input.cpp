/*
 * Simulates a finger on a control and reads a button's caption for the script runner. tap builds a
 * left-button press and release at the control's centre and either sends them at once or posts
 * them to the event loop.
 */
#include "touch_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace touchinput {

void tap(QWidget *w, Delivery delivery)
{
    const QPointF local = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(local);
    if (delivery == Delivery::Post) {
        // Posted events are made on the heap because the event queue takes them over; press and
        // release then run after tap has returned.
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
        return;
    }
    // The press may open a modal window that closes the control's screen before it returns.
    QPointer<QWidget> guard = w;
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // If the press destroyed the control, the release is skipped.
    if (!guard)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

QString captionOf(const QAbstractButton *b)
{
    // A caption "&Save " gives "Save"; an empty caption, as on a picture key, falls back to the
    // accessible name.
    const QString text = b->text().remove(QLatin1Char('&')).trimmed();
    return text.isEmpty() ? b->accessibleName() : text;
}

} // namespace touchinput
