/*
 * Reads an operator script into steps and plays them against the running client on a polling
 * timer: every 50 ms tick tries the current step, waits 300 ms after a success, and abandons the
 * rest of the script once a step has kept failing for more than 10 s. Widgets are looked up only
 * in the reachable windows, so while a modal window is open only its controls can be clicked or
 * typed into. The verbs are click, type, close, windows and shot; any other verb never succeeds
 * and therefore runs into the timeout.
 */
#include "operator_script.h"
#include "shown_windows.h"
#include "touch_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace operatorscript {

namespace {

constexpr int kStepTimeoutMs = 10000;
constexpr int kSettleMs = 300;
constexpr int kPollMs = 50;

// `line` is the file line reported on a timeout; `name` is the second word, or everything after
// the verb for windows, shot and click; `rest` is everything after the second word.
struct Step
{
    int line = 0;
    QString verb;
    QString name;
    QString rest;
};

// The windows a finger can reach: the active modal window alone while one is open, else every
// shown window.
QList<QWidget *> reachableWindows()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return {modal};
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.append(w);
    return out;
}

template <class W>
W *findShown(const std::function<bool(W *)> &matches)
{
    // The window itself is tested before its children, and the first widget that is visible,
    // enabled, inside a visible window and matching wins.
    for (QWidget *top : reachableWindows()) {
        QList<W *> all = top->findChildren<W *>();
        if (auto *self = qobject_cast<W *>(top))
            all.prepend(self);
        for (W *w : all)
            if (w->isVisible() && w->isEnabled() && w->window()->isVisible() && matches(w))
                return w;
    }
    return nullptr;
}

bool onDisplay(const QWidget *w)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A button whose middle lies outside the primary screen is not clicked; the step keeps
    // retrying until it times out.
    const QPoint middle = w->mapToGlobal(w->rect().center());
    return screen && screen->geometry().contains(middle);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    for (QChar c : text) {
        // The key events are posted, so the step returns at once and the characters arrive in
        // order from the event loop; the key code is 0 and only the text is carried.
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c)));
    }
}

class Player : public QObject
{
public:
    Player(QList<Step> steps) : QObject(qApp), m_steps(std::move(steps))
    {
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, [this] { turn(); });
        m_clock.start();
        m_poll.start();
    }

private:
    void turn()
    {
        // After each successful step the player waits until the settle time has passed.
        if (m_clock.elapsed() < m_settleUntil)
            return;
        if (m_next >= m_steps.size()) {
            m_poll.stop();
            deleteLater();
            return;
        }
        const Step &s = m_steps.at(m_next);
        // A value of -1 means the step has not been tried yet; the first attempt starts its
        // timeout clock.
        if (m_stepStarted < 0)
            m_stepStarted = m_clock.elapsed();
        if (tryStep(s)) {
            ++m_next;
            m_stepStarted = -1;
            m_settleUntil = m_clock.elapsed() + kSettleMs;
            return;
        }
        // On a timeout the player stops and deletes itself, so no later step runs.
        if (m_clock.elapsed() - m_stepStarted > kStepTimeoutMs) {
            std::fprintf(stderr, "operator script: line %d (%s %s) could not be done\n", s.line, qPrintable(s.verb),
                         qPrintable(s.name));
            m_poll.stop();
            deleteLater();
        }
    }

    static bool tryStep(const Step &s)
    {
        if (s.verb == QLatin1String("click")) {
            auto *b = findShown<QAbstractButton>([&](QAbstractButton *b) {
                // A button matches by object name or by caption.
                return b->objectName() == s.name || touchinput::captionOf(b) == s.name;
            });
            if (!b || !onDisplay(b))
                return false;
            // posted, so that a modal window the touch opens does not stop the script
            touchinput::tap(b, touchinput::Delivery::Post);
            return true;
        }
        if (s.verb == QLatin1String("type")) {
            auto *box = findShown<QLineEdit>([&](QLineEdit *e) { return e->objectName() == s.name; });
            if (!box)
                return false;
            typeInto(box, s.rest);
            return true;
        }
        if (s.verb == QLatin1String("close")) {
            for (QWidget *w : reachableWindows())
                if (w->objectName() == s.name) {
                    // The close is queued, so the step reports success before the window actually
                    // closes.
                    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
                    return true;
                }
            return false;
        }
        if (s.verb == QLatin1String("windows")) {
            client::writeShownWindows(s.name);
            return true;
        }
        if (s.verb == QLatin1String("shot")) {
            client::saveScreenshot(s.name);
            return true;
        }
        return false;
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_clock;
    qint64 m_settleUntil = 0;
    qint64 m_stepStarted = -1;
};

} // namespace

void play(const QString &file)
{
    QFile f(file);
    // An unreadable file prints a message and plays nothing.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "operator script: cannot read %s\n", qPrintable(file));
        return;
    }
    QList<Step> steps;
    int line = 0;
    while (!f.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(f.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        Step s;
        s.line = line;
        // For example, "type txt_member_code AB 12" gives the verb "type", the name
        // "txt_member_code" and the rest "AB 12".
        s.verb = text.section(QLatin1Char(' '), 0, 0);
        s.name = text.section(QLatin1Char(' '), 1, 1);
        s.rest = text.section(QLatin1Char(' '), 2);
        if (s.verb == QLatin1String("windows") || s.verb == QLatin1String("shot") || s.verb == QLatin1String("click"))
            s.name = text.section(QLatin1Char(' '), 1);   // a file or a caption may hold blanks
        steps.append(s);
    }
    // The player is a child of the application object, deletes itself when it finishes or times
    // out, and play returns right away.
    new Player(std::move(steps));
}

} // namespace operatorscript
