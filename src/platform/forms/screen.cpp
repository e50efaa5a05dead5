#include "platform/forms/screen.h"

#include "platform/forms/fonts.h"
#include "platform/forms/sizer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace forms {

// The window of a screen: a dialog, so one window serves both the modeless and the modal show.
// Escape does not close it (the screens' own keys do); the close box, where the design has one,
// unloads the screen.
class ScreenWindow : public QDialog
{
public:
    ScreenWindow(Screen *owner, Qt::WindowFlags flags) : QDialog(nullptr, flags), m_owner(owner) {}
    void detach() { m_owner = nullptr; }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->accept();
        if (m_owner)
            m_owner->windowClosed();
    }

private:
    Screen *m_owner;
};

namespace {
QSize g_display;

Qt::WindowFlags flagsFor(const WindowDesign &d)
{
    Qt::WindowFlags f = Qt::Dialog;
    switch (d.border) {
    case WindowDesign::None:
        f |= Qt::FramelessWindowHint;
        break;
    case WindowDesign::FixedSingle:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::MSWindowsFixedSizeDialogHint;
        break;
    case WindowDesign::Sizable:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    }
    if (d.topmost)
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

// Windows go away at the next turn of the event loop: an unload usually runs inside a handler
// of one of the window's own controls. Until then the window is hidden and mute.
void retire(QDialog *w)
{
    if (!w)
        return;
    if (auto *sw = dynamic_cast<ScreenWindow *>(w))
        sw->detach();
    w->setEnabled(false);
    const QList<QObject *> all = w->findChildren<QObject *>();
    for (QObject *o : all) {
        if (auto *t = qobject_cast<QTimer *>(o))
            t->stop();
        o->blockSignals(true);
    }
    w->hide();
    w->deleteLater();
}
} // namespace

QSize displaySize()
{
    if (!g_display.isEmpty())
        return g_display;
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    return QSize(FullScreenWidth / TwipsPerPixel, FullScreenHeight / TwipsPerPixel);
}

void setDisplaySize(const QSize &px)
{
    g_display = px;
}

Screen::Screen(WindowDesign design) : m_design(std::move(design))
{
    setObjectName(m_design.name);
}

Screen::~Screen()
{
    if (!m_window)
        return;
    if (auto *sw = dynamic_cast<ScreenWindow *>(m_window.data()))
        sw->detach();
    // After the application has gone (static destruction at exit) widgets are left to the OS.
    if (QCoreApplication::instance())
        delete m_window.data();
}

void Screen::load()
{
    if (m_window || m_loading)
        return;
    m_loading = true;
    installFontSubstitutions();

    auto *w = new ScreenWindow(this, flagsFor(m_design));
    w->setObjectName(m_design.name);
    w->setWindowTitle(m_design.caption);
    w->setModal(false);
    w->setSizeGripEnabled(false);
    {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, toQColor(m_design.backColor));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    w->setGeometry(twipsToPx(m_design.twips));
    m_window = w;

    buildView(w);
    if (m_design.sizer)
        new Sizer(w, m_design.twips.size());
    if (m_design.fitToDisplay) {
        // Scaled as the design surface of the full screens is scaled to the display.
        const QSize disp = displaySize();
        const double sx = double(disp.width()) * TwipsPerPixel / FullScreenWidth;
        const double sy = double(disp.height()) * TwipsPerPixel / FullScreenHeight;
        const QRect &t = m_design.twips;
        setGeometryTwips(QRect(int(t.x() * sx), int(t.y() * sy), int(t.width() * sx), int(t.height() * sy)));
    }
    m_loading = false;
    Form_Load();
    if (m_window)
        Q_EMIT loaded();
}

void Screen::unload()
{
    if (!m_window || m_loading)
        return;
    Form_Unload();
    QPointer<QDialog> w = m_window;
    m_window = nullptr;
    if (w && m_modalDepth > 0)
        w->done(QDialog::Rejected);
    destroyView();
    retire(w);
    Q_EMIT unloaded();
}

void Screen::windowClosed()
{
    unload();
}

// A window whose place lies partly off the display is moved inside it, so that every key of a
// dialog or keypad can be reached on a smaller display. Along a side where the window is larger
// than the display it keeps its design place (the status board is wider than most displays).
void Screen::keepInsideDisplay()
{
    if (!m_window)
        return;
    const QSize display = displaySize();
    const QRect g = m_window->geometry();
    auto inside = [](int at, int length, int room) { return length > room ? at : std::clamp(at, 0, room - length); };
    const QPoint at(inside(g.x(), g.width(), display.width()), inside(g.y(), g.height(), display.height()));
    if (at != g.topLeft())
        m_window->setGeometry(QRect(at, g.size()));
}

void Screen::show()
{
    load();
    if (!m_window)
        return;
    keepInsideDisplay();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Screen::showModal()
{
    load();
    if (!m_window || m_modalDepth > 0)
        return;
    QPointer<QDialog> w = m_window;
    if (w->isVisible())
        w->hide();
    keepInsideDisplay();
    ++m_modalDepth;
    w->exec();
    --m_modalDepth;
}

void Screen::hide()
{
    if (m_window)
        m_window->hide();
}

bool Screen::isShown() const
{
    return m_window && m_window->isVisible();
}

QDialog *Screen::window()
{
    load();
    return m_window;
}

Sizer *Screen::sizer()
{
    QDialog *w = window();
    return w ? w->findChild<Sizer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString Screen::Caption()
{
    QDialog *w = window();
    return w ? w->windowTitle() : QString();
}

void Screen::setCaption(const QString &caption)
{
    if (QDialog *w = window())
        w->setWindowTitle(caption);
}

int Screen::Left() { return window() ? int(pxToTwips(m_window->geometry().x())) : 0; }
int Screen::Top() { return window() ? int(pxToTwips(m_window->geometry().y())) : 0; }
int Screen::Width() { return window() ? int(pxToTwips(m_window->width())) : 0; }
int Screen::Height() { return window() ? int(pxToTwips(m_window->height())) : 0; }

void Screen::setLeft(int twips) { Move(twips, Top(), Width(), Height()); }
void Screen::setTop(int twips) { Move(Left(), twips, Width(), Height()); }
void Screen::setWidth(int twips) { Move(Left(), Top(), twips, Height()); }
void Screen::setHeight(int twips) { Move(Left(), Top(), Width(), twips); }

void Screen::Move(int left, int top, int width, int height)
{
    load();
    setGeometryTwips(QRect(left, top, width, height));
}

void Screen::setGeometryTwips(const QRect &twips)
{
    if (!m_window)
        return;
    m_window->setGeometry(twipsToPx(twips));
    // A hidden window gets its resize event only when shown; scale now so the controls' places
    // are right as soon as the code has set the size.
    if (Sizer *s = m_window->findChild<Sizer *>(QString(), Qt::FindDirectChildrenOnly))
        s->apply();
}

// ---- registry ------------------------------------------------------------------------------

namespace {
struct Registry
{
    std::map<std::type_index, Screen *> byType;
    std::vector<std::unique_ptr<Screen>> owned; // in the order made
};

Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

Screen &detail::registered(std::type_index type, const std::function<std::unique_ptr<Screen>()> &make)
{
    Registry &r = registry();
    auto it = r.byType.find(type);
    if (it != r.byType.end())
        return *it->second;
    std::unique_ptr<Screen> s = make();
    Screen *raw = s.get();
    r.owned.push_back(std::move(s));
    r.byType.emplace(type, raw);
    return *raw;
}

QList<Screen *> allScreens()
{
    QList<Screen *> out;
    for (const auto &s : registry().owned)
        out.append(s.get());
    return out;
}

void unloadAll()
{
    for (Screen *s : allScreens())
        s->unload();
}

void destroyAllScreens()
{
    Registry &r = registry();
    std::vector<std::unique_ptr<Screen>> gone = std::move(r.owned);
    r.owned.clear();
    r.byType.clear();
    for (auto &s : gone)
        s->unload();
    gone.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace forms
