#pragma once

// The base of the fixtures that drive screens offscreen on a fresh embedded plant: the plant, a
// recorder of message boxes and a catcher of message dialogs (neither ever waits for an answer),
// and the tear-down every such test needs: no box or dialog unless the test expects one, every
// screen destroyed, the neighbours of the touch and production screens forgotten, the shared
// connection closed, the program folder and the clock put back.

#include "shared_db.h"
#include "temp_plant.h"

#include "platform/forms/forms.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "production/neighbours.h"
#include "touch/neighbours.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace testing_support {

// Answers every message dialog frm_MSG_001 that opens while it lives, and keeps its texts.
class MessageCatcher
{
public:
    MessageCatcher()
    {
        m_poll.setInterval(2);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->objectName() != QStringLiteral("frm_MSG_001"))
                return;
            if (auto *l = modal->findChild<QLabel *>(QStringLiteral("Lb_msg")))
                texts.append(l->text());
            if (auto *b = modal->findChild<QAbstractButton *>(QStringLiteral("Command14")))
                b->click();
        });
        m_poll.start();
    }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;

private:
    QTimer m_poll;
};

class ScreenTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!boxesExpected) {
            EXPECT_EQ(boxes.texts(), QStringList()) << "no message box unless the test expects one";
        }
        if (!messagesExpected) {
            EXPECT_EQ(msgs.texts, QStringList()) << "no message dialog unless the test expects one";
        }
        forms::destroyAllScreens();
        touch::resetNeighbours();
        production::resetNeighbours();
        closeShared();
        platform::setProgramFolder(QString());
        platform::Clock::reset();
    }

    TempPlant plant;
    forms::MsgBoxRecorder boxes;   // no message box ever waits for an answer
    bool boxesExpected = false;
    MessageCatcher msgs;           // nor does a message dialog
    bool messagesExpected = false;
};

} // namespace testing_support
