#pragma once

#include "platform/forms/colour.h"
#include "platform/forms/design.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <typeindex>

namespace forms {

class Sizer;

// The design of a screen's window.
struct WindowDesign
{
    enum Border { None, FixedSingle, Sizable };

    QString name;                       // the screen's name; objectName of its window
    QString caption;                    // window title (borderless windows never show it)
    QRect twips;                        // left, top, width, height at design
    ColorValue backColor = color::SysButtonFace;
    Border border = None;
    bool sizer = false;                 // an `ActiveSizer1` scales the controls with the window
    bool fitToDisplay = false;          // full screens: scaled from the design surface to the display
    bool topmost = false;               // stays above the full screens
};

// The display that full screens are fitted to, in pixels: the primary screen unless set.
// The design surface of the full screens (19200 x 15360 twips) is a display of 1280 x 1024.
QSize displaySize();
void setDisplaySize(const QSize &px);   // an empty size goes back to the primary screen

// A screen lives for the whole run. `load` builds its controls from the design and runs
// `Form_Load`; `unload` destroys the window and its controls and keeps the screen's variables.
// Touching the window or a control of an unloaded screen loads it first. Screens are handed out
// by `screen<T>()`, one instance each.
class Screen : public QObject
{
    Q_OBJECT
public:
    explicit Screen(WindowDesign design);
    ~Screen() override;

    QString name() const { return m_design.name; }
    const WindowDesign &design() const { return m_design; }

    bool Loaded() const { return m_window != nullptr; }
    void load();                        // no-op when loaded
    void unload();                      // no-op when not loaded; ends a modal show
    // Both shows first move a window that lies partly off the display inside it.
    void show();                        // modeless: loads, shows, raises
    void showModal();                   // loads and shows modally; returns when hidden or unloaded
    void hide();                        // stays loaded
    bool isShown() const;               // loaded and visible
    bool isModalShown() const { return m_modalDepth > 0; }

    QDialog *window();                  // loads
    Sizer *sizer();                     // the window's `ActiveSizer1`, or null; loads

    QString Caption();
    void setCaption(const QString &caption);

    // Place and size of the window in twips (reading them loads the screen).
    int Left();
    int Top();
    int Width();
    int Height();
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width, int height);

Q_SIGNALS:
    void loaded();
    void unloaded();

protected:
    // Builds the controls as children of `window` (done by Form<View>).
    virtual void buildView(QDialog *window) = 0;
    virtual void destroyView() = 0;
    // The screen's own load procedure, run once at each load after the controls exist.
    virtual void Form_Load() {}
    // Run at each unload while the controls still exist.
    virtual void Form_Unload() {}

private:
    friend class ScreenWindow;
    void setGeometryTwips(const QRect &twips);
    void keepInsideDisplay();
    void windowClosed();

    WindowDesign m_design;
    QPointer<QDialog> m_window;
    bool m_loading = false;
    int m_modalDepth = 0;
};

// A screen whose controls live in the view object V, built from the design by V(QDialog *window)
// at every load and destroyed at every unload. view() loads the screen when it is not loaded.
template <class V>
class Form : public Screen
{
public:
    using Screen::Screen;

    V &view()
    {
        load();
        return *m_view;
    }
    bool hasView() const { return m_view != nullptr; }

protected:
    // Connects the new view's events to the screen's handlers, before Form_Load.
    virtual void wire(V &) {}

private:
    void buildView(QDialog *window) override
    {
        m_view = std::make_unique<V>(window);
        wire(*m_view);
    }
    void destroyView() override { m_view.reset(); }

    std::unique_ptr<V> m_view;
};

namespace detail {
Screen &registered(std::type_index type, const std::function<std::unique_ptr<Screen>()> &make);
}

// The one instance of screen T, made on first use (not loaded until touched).
template <class T>
T &screen()
{
    return static_cast<T &>(detail::registered(typeid(T), [] { return std::unique_ptr<Screen>(new T()); }));
}

// Every screen made so far, in the order they were made.
QList<Screen *> allScreens();
// Unloads every loaded screen (the end of the program).
void unloadAll();
// Destroys every screen instance, so the next screen<T>() makes a fresh one (tests).
void destroyAllScreens();

} // namespace forms
