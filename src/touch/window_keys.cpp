/*
 * Each onWindowKey creates a WindowKeyFilter that is a child of the window and watches key presses
 * across the whole application, acting only on those aimed at that window or its controls. Because
 * the filter is a child of the window, it is destroyed with the window, and Qt removes a destroyed
 * object's event filter.
 */
#include "touch/window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace touch {

namespace {
class WindowKeyFilter : public QObject
{
public:
    WindowKeyFilter(QWidget *window, int key, std::function<void()> action)
        : QObject(window), m_window(window), m_key(key), m_action(std::move(action))
    {
        // A filter on the application object sees the event before the focused control does; when
        // several are installed, the one installed last runs first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // The QPointer becomes null if the window is destroyed, and a disabled window gets no
        // action.
        if (!m_window || w->window() != m_window.data() || !m_window->isEnabled())
            return false;
        if (static_cast<QKeyEvent *>(event)->key() != m_key)
            return false;
        m_action();
        // Returning true consumes the key; presses of any other key pass on unchanged.
        return true;
    }

private:
    QPointer<QWidget> m_window;
    int m_key;
    std::function<void()> m_action;
};
} // namespace

void onWindowKey(QWidget *window, int key, std::function<void()> action)
{
    new WindowKeyFilter(window, key, std::move(action));
}

} // namespace touch
