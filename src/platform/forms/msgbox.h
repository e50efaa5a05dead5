#pragma once

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

namespace forms {

// Buttons, icon and default button of a message box, added together as the screens pass them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

// The answer: the button pressed.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The title a box shows when the caller gives none.
inline const char *const ApplicationTitle = "Report_NORVA";

// The name of an answer: "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No".
QString answerName(int result);
// The answers a box of these buttons offers, first button first.
QList<int> answersOf(int buttons);

// Shows a message box and returns the button pressed. `style` is buttons + icon + default button.
// An empty title shows the application title "Report_NORVA". Line breaks (CR LF or LF) in the
// text are kept. While a recorder is installed no box appears: the recorder answers.
int MsgBox(const QString &text, int style = vbOKOnly, const QString &title = QString());

inline int buttonsOf(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0xF0; }
inline int defaultButtonOf(int style) { return style & 0xF00; }

// The answer of the default button of a style (the first button unless a later one is named).
int defaultAnswer(int style);

// Records every message box instead of showing it and answers it from a queue (the default
// button's answer when the queue is empty). Installed for its lifetime; recorders nest.
class MsgBoxRecorder
{
public:
    struct Box
    {
        QString text;
        QString title;   // as shown: "Report_NORVA" when the caller gave none
        int icon = 0;    // vbCritical, vbQuestion, vbExclamation, vbInformation or 0
        int buttons = 0; // vbOKOnly ... vbRetryCancel
        int style = 0;   // everything the caller passed
        int answer = 0;
    };

    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder &) = delete;
    MsgBoxRecorder &operator=(const MsgBoxRecorder &) = delete;

    void answer(int result) { m_answers.enqueue(result); } // the next box's answer
    // Decides every box's answer from the box as it stands (its queued or default answer in
    // `answer`), for a program that answers boxes as they come (a scripted terminal).
    void setAnswerer(std::function<int(const Box &)> answerer) { m_answerer = std::move(answerer); }
    const QList<Box> &boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    const Box &last() const { return m_boxes.last(); }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    friend int MsgBox(const QString &, int, const QString &);
    int take(const QString &text, int style, const QString &title);

    QList<Box> m_boxes;
    QQueue<int> m_answers;
    std::function<int(const Box &)> m_answerer;
    MsgBoxRecorder *m_outer = nullptr;
};

} // namespace forms
