// Message boxes: one function, recorded and answered in tests, real boxes answered by the helper.
#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace forms;

// The recorder in scope takes every MsgBox call instead of showing a box; queued answers are used
// in order, and once the queue is empty each box gets its default button, so the second and third
// calls return vbOK.
TEST(MsgBox, RecorderRecordsEachBoxAndAnswersFromItsQueue)
{
    MsgBoxRecorder rec;
    rec.answer(vbRetry);
    EXPECT_EQ(MsgBox(QStringLiteral("데이터베이스와의 접속이 끊여졌습니다.\n재시도 하시겠습니까?"),
                     vbQuestion + vbRetryCancel, QStringLiteral("Report_NORVA")),
              vbRetry);
    EXPECT_EQ(MsgBox(QStringLiteral("이미 실행중입니다."), vbInformation, QStringLiteral("알림")), vbOK);
    EXPECT_EQ(MsgBox(QStringLiteral("plain")), vbOK);
    ASSERT_EQ(rec.count(), 3);
    // The style sum is split back into an icon part and a buttons part, so vbQuestion +
    // vbRetryCancel is recorded as icon vbQuestion and buttons vbRetryCancel.
    EXPECT_EQ(rec.boxes()[0].icon, vbQuestion);
    EXPECT_EQ(rec.boxes()[0].buttons, vbRetryCancel);
    EXPECT_EQ(rec.boxes()[1].title, QStringLiteral("알림"));
    EXPECT_EQ(rec.boxes()[1].icon, vbInformation);
    // A box called without a title records the title "Report_NORVA", the same one the real box
    // shows below; a style with no icon flag records icon 0.
    EXPECT_EQ(rec.last().title, QStringLiteral("Report_NORVA")); // no title given
    EXPECT_EQ(rec.last().icon, 0);
    EXPECT_EQ(rec.texts().first(), QStringLiteral("데이터베이스와의 접속이 끊여졌습니다.\n재시도 하시겠습니까?"));
}

TEST(MsgBox, UnansweredBoxesTakeTheirDefaultButton)
{
    // Each style adds a buttons constant to an optional default-button flag and an optional icon
    // flag. The answer is the button that flag names, or the first button without one:
    // vbAbortRetryIgnore + vbDefaultButton2 answers vbRetry, the second of Abort, Retry and
    // Ignore.
    const struct
    {
        int style;
        int answer;
    } cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel, vbOK},
        {vbYesNo, vbYes},
        {vbYesNo + vbDefaultButton2, vbNo},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbRetryCancel + vbCritical, vbRetry},
        {vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
    };
    // No answer is queued, so every case takes its default button.
    MsgBoxRecorder rec;
    for (const auto &c : cases)
        EXPECT_EQ(MsgBox(QStringLiteral("?"), c.style), c.answer) << c.style;
}

// Recorders nest: while the inner one lives it takes the boxes, and the outer one records only
// what comes after the inner one is destroyed.
TEST(MsgBox, InnerRecorderHidesTheOuterUntilItGoes)
{
    MsgBoxRecorder outer;
    {
        MsgBoxRecorder inner;
        inner.answer(vbNo);
        EXPECT_EQ(MsgBox(QStringLiteral("a"), vbYesNo), vbNo);
        EXPECT_EQ(inner.count(), 1);
    }
    MsgBox(QStringLiteral("b"));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("b")});
}

TEST(MsgBox, RealBoxShowsTheTitleIconAndButtonsAndReturnsTheTouchedOne)
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // MsgBox blocks until the real box closes, so the handler that reads and answers it is
    // registered with whenModal before the call.
    testkit::whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Cancel)->click();
    });
    const int answer = MsgBox(QStringLiteral("서버에 접속할 수 없습니다. 확인하여 주시기 바랍니다.\r\n시스템을 종료합니다."),
                              vbCritical + vbRetryCancel);
    EXPECT_EQ(answer, vbCancel);
    EXPECT_EQ(title, QStringLiteral("Report_NORVA"));
    // The "\r\n" passed in is shown as a single "\n".
    EXPECT_EQ(text, QStringLiteral("서버에 접속할 수 없습니다. 확인하여 주시기 바랍니다.\n시스템을 종료합니다."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 2);

    // A Yes/No box closed without a button answers vbNo.
    testkit::whenModal([](QWidget *modal) { modal->close(); }); // closed without a button
    EXPECT_EQ(MsgBox(QStringLiteral("?"), vbYesNo + vbQuestion, QStringLiteral("확인")), vbNo);
}

// On a touch panel: every key is finger-sized, captioned as on a Korean system, and the text is
// large enough to read from a step away.
TEST(MsgBox, RealBoxHasFingerSizedKeys)
{
    // The check of at least 60 pixels per key and 16 points of text is made at the design display.
    testkit::useDesignDisplay();
    QStringList captions;
    QList<QSize> sizes;
    double textPoints = 0;
    testkit::whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons()) {
            captions.append(b->text());
            sizes.append(b->size());
        }
        // "qt_msgbox_label" is the object name of the text label inside QMessageBox; if no such
        // label is found, textPoints stays 0 and the check below fails.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            textPoints = label->font().pointSizeF();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("저장하시겠습니까?"), vbYesNoCancel + vbQuestion), vbNo);
    // The order of buttons() depends on how the box lays out its keys, so the captions are
    // compared after sorting.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("아니요"), QStringLiteral("예"), QStringLiteral("취소")}));
    for (const QSize &s : sizes) {
        EXPECT_GE(s.height(), 60);
        EXPECT_GE(s.width(), 60);
    }
    EXPECT_GE(textPoints, 16.0);
    // The empty size resets the display, as ScreenTest's TearDown does, so later tests do not
    // start at the design display.
    setDisplaySize(QSize());
}
