#pragma once

// What the widget tests of the touch screens share: the design display, a fresh set of
// screens and neighbours per test, message boxes recorded, and typing on a modal keypad.

#include "touch/neighbours.h"

#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace touch_tests {

class ScreensTest : public ::testing::Test
{
protected:
    forms::MsgBoxRecorder boxes;

    void SetUp() override
    {
        forms::testkit::useDesignDisplay();
        touch::resetNeighbours();
    }
    void TearDown() override
    {
        forms::destroyAllScreens();
        touch::resetNeighbours();
        forms::setDisplaySize(QSize());
    }
};

// What one modal showing of a keypad saw: the display after the keys, whether the keypad was
// still open then, and KEYPAD_no after it closed.
struct Typed
{
    QString display;
    bool stillOpen = false;
    QString result;
};

inline void clickNamed(QWidget *window, const QString &name)
{
    auto *b = window->findChild<QAbstractButton *>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
}

// Shows keypad K modally (through `open`, by default its own modal show), clicks `keys` by
// name, notes the display, and closes it with `closer` when it is still open.
template <class K>
Typed typeOn(const QStringList &keys, const QString &closer = QStringLiteral("Command14"),
             const std::function<void()> &open = {})
{
    K &pad = forms::screen<K>();
    auto typed = std::make_shared<Typed>();
    forms::testkit::whenModal([&pad, keys, closer, typed](QWidget *modal) {
        for (const QString &k : keys) {
            if (!pad.Loaded())
                break;
            clickNamed(modal, k);
        }
        typed->stillOpen = pad.Loaded();
        if (typed->stillOpen) {
            typed->display = pad.display();
            if (!closer.isEmpty())
                clickNamed(modal, closer);
        }
    });
    if (open)
        open();
    else
        pad.showModal();
    typed->result = pad.KEYPAD_no;
    return *typed;
}

} // namespace touch_tests
