#include "platform/forms/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {
class BusyIndicator : public QWidget
{
public:
    explicit BusyIndicator(QWidget *host) : QWidget(host)
    {
        setObjectName(QStringLiteral("busyIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        const int side = qBound(48, qMin(host->width(), host->height()) / 6, 160);
        setGeometry((host->width() - side) / 2, (host->height() - side) / 2, side, side);
        m_age.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
        // An hourglass: two triangles meeting in the middle, turning half a turn every two
        // seconds while a long wait repaints it.
        const qreal w = r.width() * 0.36, h = r.height() * 0.56;
        const QPointF c = r.center();
        p.translate(c);
        p.rotate(double(m_age.elapsed() % 2000) * 180.0 / 2000.0);
        QPolygonF glass;
        glass << QPointF(-w / 2, -h / 2) << QPointF(w / 2, -h / 2) << QPointF(-w / 2, h / 2) << QPointF(w / 2, h / 2);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawPolygon(glass);
    }

private:
    QElapsedTimer m_age;
};

bool g_wait = false;
QPointer<BusyIndicator> g_indicator;

QWidget *activeScreenWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // Offscreen and before activation no window is active: take a visible one.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if ((*it)->isVisible() && (*it)->isWindow())
            return *it;
    return nullptr;
}
} // namespace

void setWaitCursor(bool on)
{
    if (on == g_wait)
        return;
    g_wait = on;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (QWidget *host = activeScreenWindow()) {
            g_indicator = new BusyIndicator(host);
            g_indicator->show();
            g_indicator->raise();
            g_indicator->repaint(); // the work that follows keeps the event loop busy
        }
    } else {
        QApplication::restoreOverrideCursor();
        if (g_indicator) {
            g_indicator->hide();
            g_indicator->deleteLater();
        }
        g_indicator = nullptr;
    }
}

bool waitCursor()
{
    return g_wait;
}

void repaintWhileWaiting()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Pending update requests are the only posted events delivered; the window system's events
    // (input, exposures) wait, so every visible window is repainted whole instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->isVisible())
            w->repaint();
}

} // namespace forms
