#pragma once

// The script of norva-touch: one command a line, run against the client's own screens.
//
//   open FORM                  load and show a screen as the client's road opens it
//   touch FORM.CONTROL         touch a button, label or text box; FORM.CONTROL(i) for a member
//                              of a control array
//   touch FORM.GRID ROW COL    touch a grid cell
//   dbltouch FORM.GRID ROW COL touch a grid cell twice in quick succession (a double touch)
//   invoke FORM.BUTTON         run the click of a button as the program runs it, also of one the
//                              screen keeps hidden (no finger reaches it); never of a disabled one
//   keypad TEXT | keypad -     answer the next keypad with TEXT confirmed, or cancel it
//   answer BUTTON              answer the next message box or dialog with that button
//   show FORM.CONTROL          print FORM.CONTROL=<caption or text>
//   grid FORM.GRID             print the grid, tab-separated, under its header row
//   export FORM.GRID           the grid's spreadsheet export, opened with the desktop's program
//                              (recorded, printed as DOC <file>)
//   preview FORM.GRID 1|2      the grid's spreadsheet print preview, portrait (1) or landscape (2),
//                              in the modeless window SheetPreview (its cmdPrint, cmdClose)
//   chart bars|gantt X Y SQL   a chart window fed from SQL through the chart wrapper, one series
//                              (bars) or two alternating series (gantt); prints CHART <result>
//                              and the points of each series
//   wait MS                    run the event loop for MS milliseconds
//   type FORM.CONTROL TEXT     type TEXT into a text box, as a keyboard or a scanner does;
//   type FORM.GRID ROW COL TEXT  into a grid cell, confirmed with Enter
//   enter FORM.CONTROL         press Enter in a text box (a scanner's end of label)
//   set FORM.LABEL TEXT        write a label's caption, also of a hidden one, as the screen that
//                              shows a dialog writes its hidden labels first
//   call FORM.PROCEDURE        run a screen's public procedure that no screen of the client calls
//   fail N | drop N            the Nth database command from here fails, or finds the link lost
//                              (for fault runs; "FAULT not reached after N commands" is printed
//                              at the end when the script ran fewer)
//
// A '#' at the start of a line or after a blank starts a comment.

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;
class QTimer;
class QWidget;

namespace forms {
class MsgBoxRecorder;
class Screen;
}
namespace platform {
template <class Call>
class CallRecorder;
}

namespace touchscript {

struct Command
{
    enum Kind { Open, Touch, TouchCell, DoubleTouchCell, Invoke, Keypad, Answer, Show, Grid, Export, Preview, Chart, Wait,
                Fail, Drop, Type, Enter, Set, Call, Shot };
    Kind kind = Open;
    int line = 0;       // in the script, from 1
    QString form;
    QString control;    // with "(i)" for a member of a control array
    int row = 0;        // TouchCell, DoubleTouchCell
    int col = 0;
    QString text;       // Keypad (empty: cancel), Answer, Type (a grid's: "ROW COL TEXT"), Set; Chart: the SQL; Shot: the file
    int ms = 0;         // Wait; Fail and Drop: which command from here, from 1
    QString x, y;       // Chart: the label and the value field
    bool gantt = false; // Chart: two alternating series
    int orientation = 2;   // Preview
};

// One line of a script: a command, nothing (blank or comment), or an error.
struct ParsedLine
{
    std::optional<Command> command;
    QString error;
};
ParsedLine parseLine(const QString &line, int number);

// Exit statuses of norva-touch.
enum Status { Finished = 0, Failed = 2, AnswersLeft = 3, EndedEarly = 4 };

// Runs the commands from the event loop, one after the other. Every message box and modal
// window that appears is answered, from the queues the script fills or with its default button,
// and printed; except a modal screen that the next command touches or reads while nothing is
// queued for it: the script then goes on inside it, until a command closes it. The run ends the process: at the script's end, at an error, or when the client
// ends.
class Runner : public QObject
{
    Q_OBJECT
public:
    Runner(QList<Command> commands, QTextStream &out);
    ~Runner() override;

    void start();
    // The client ends (its own exit, or its event loop ending): prints END and exits.
    [[noreturn]] void clientEnded();
    // A failure outside the commands (line 0: the start).
    [[noreturn]] void fail(int line, const QString &reason);

private:
    struct Queued
    {
        QString text;
        int line = 0;
    };

    void next();
    void run(const Command &c);
    [[noreturn]] void finish();
    [[noreturn]] void exitWith(int status);
    void print(const QString &text);

    forms::Screen &formOf(const Command &c);
    QWidget *controlOf(const Command &c, forms::Screen &screen);
    void touchControl(const Command &c);
    void touchCell(const Command &c);
    void invokeButton(const Command &c);
    void showControl(const Command &c);
    void printGrid(const Command &c);
    void typeText(const Command &c);
    void typeInCell(const Command &c);
    void pressEnter(const Command &c);
    void setCaption(const Command &c);
    void callProcedure(const Command &c);
    void exportGrid(const Command &c);
    void showChart(const Command &c);
    void saveShot(const Command &c);
    void printOpenedDocuments();

    int answerBox(int defaultAnswer, int buttons, const QString &title, const QString &text);
    void watchModals();
    void answerModal(QWidget *modal);
    void answerKeypad(QWidget *modal, forms::Screen *keypad);
    bool nextCommandTargets(const QString &form) const;

    QList<Command> m_commands;
    int m_next = 0;
    int m_current = 0;              // line of the command being run
    int m_chain = 0;                // counts the starts of command runs: one run goes on at a time
    QTextStream &m_out;
    QQueue<Queued> m_answers;
    QQueue<Queued> m_keypads;
    forms::MsgBoxRecorder *m_boxes;
    platform::CallRecorder<QString> *m_documents;   // documents handed to the desktop
    QTimer *m_modalWatch;
    QList<QPointer<QWidget>> m_answered;   // modal windows already answered
    bool m_ending = false;
    int m_faultAt = 0;              // the command count an armed fault is due at; 0 none
};

} // namespace touchscript
