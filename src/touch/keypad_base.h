#pragma once

// The keypad contract shared by the four on-screen keypads: the caller shows the keypad
// modally and then reads `KEYPAD_no`, the display text after OK or "" after a cancel. OK
// (`Command13`) closes only with a non-empty display; cancel (`Command14`) always closes. Every
// other way the keypad window goes away (Escape, the window manager) counts as cancel.
// `KEYPAD_no` lives in the screen, not its controls, so it stays readable after the keypad has
// closed and until the next OK or cancel.

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "touch/keypad_rules.h"
#include "touch/window_keys.h"

#include <QAbstractButton>

#include <functional>

namespace touch {

// A picture key at its design place, drawn by `face` at its size in pixels.
forms::TouchButton *placeKey(QWidget *parent, const QString &name, int left, int top, int width, int height,
                             const std::function<QPixmap(const QSize &)> &face);

// V is the keypad's view: it has the display `Text2` and the keys `Command13` and `Command14`.
template <class V>
class Keypad : public forms::Form<V>
{
public:
    using forms::Form<V>::Form;

    QString KEYPAD_no;

    // OK ("등록"): the display becomes the result and the keypad closes, unless it is empty.
    void Command13_Click()
    {
        const std::optional<QString> r = keyOk(display());
        if (!r)
            return;
        KEYPAD_no = *r;
        closeByKey();
    }
    // Cancel ("닫기").
    void Command14_Click()
    {
        KEYPAD_no.clear();
        closeByKey();
    }

    QString display() { return this->view().Text2->Text(); }

protected:
    void setDisplay(const QString &text) { this->view().Text2->setText(text); }
    // Runs one key rule on the display.
    template <class F>
    void editDisplay(F rule)
    {
        QString d = display();
        rule(d);
        setDisplay(d);
    }

    // Connects the keypad's own keys.
    virtual void wireKeys(V &v) = 0;

    void wire(V &v) final
    {
        QObject::connect(v.Command13, &QAbstractButton::clicked, this, [this] { Command13_Click(); });
        QObject::connect(v.Command14, &QAbstractButton::clicked, this, [this] { Command14_Click(); });
        onWindowKey(v.Text2->window(), Qt::Key_Escape, [this] { Command14_Click(); });
        wireKeys(v);
    }

    void Form_Unload() override
    {
        if (!m_byKey)
            KEYPAD_no.clear(); // closed some other way: a cancel
        m_byKey = false;
    }

private:
    void closeByKey()
    {
        m_byKey = true;
        this->unload();
        m_byKey = false;
    }
    bool m_byKey = false;
};

} // namespace touch
