/*
 * Parses the scripted terminal's lines into Commands and runs them, one at a time, against the
 * client's screens. parseLine checks each line's shape on its own. Runner::next takes the commands
 * in order, each in a fresh timer turn, and run dispatches them by kind to the touching, typing,
 * printing and fault-setting steps. The client's own message boxes are answered through the
 * recorder's answerer, and other modal windows through a 2 ms watch that runs inside every nested
 * event loop; both draw on the queues that answer and keypad commands fill. Every failure prints
 * ERR with its script line, and fail and finish both end the process through exitWith.
 */
#include "touch_script.h"
#include "client.h"
#include "touch_input.h"

#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"
#include "platform/system/process.h"
#include "grid/clsChart.h"
#include "grid/clsSpread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace touchscript {

namespace {

// Captions that confirm and that cancel, for `answer OK` and its kin on the client's own dialogs
// and on any other dialog.
const QStringList kConfirmCaptions = {QStringLiteral("확인"), QStringLiteral("예"), QStringLiteral("등록"),
                                      QStringLiteral("OK"), QStringLiteral("Yes")};
// Also used when no answer is queued: answerModal's default choice prefers a button with one of
// these captions.
const QStringList kCancelCaptions = {QStringLiteral("취소"), QStringLiteral("닫기"), QStringLiteral("아니오"),
                                     QStringLiteral("Cancel"), QStringLiteral("No")};

// A text on one line: line breaks print as "\n".
QString oneLine(QString text)
{
    // CRLF is replaced first so that a Windows line break shows as one \n marker, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

bool splitTarget(const QString &target, Command &c, QString &error)
{
    // Splits at the first dot: "frm_A.Text1" gives form frm_A and control Text1, and "a.b.c" gives
    // control "b.c". A dot at the start or end, or no dot at all, is an error.
    const qsizetype dot = target.indexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == target.size() - 1) {
        error = QStringLiteral("FORM.CONTROL expected, not \"%1\"").arg(target);
        return false;
    }
    c.form = target.left(dot);
    c.control = target.mid(dot + 1);
    return true;
}

// The text a control shows; false when it shows none.
bool textOf(QWidget *w, QString &text)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->echoMode() == QLineEdit::Normal ? e->text() : QString(e->text().size(), QLatin1Char('*'));
    else
        return false;
    return true;
}

} // namespace

ParsedLine parseLine(const QString &raw, int number)
{
    QString line = raw;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A # starts a comment only at the start of the line or after a blank, so a # inside a
        // word stays in the text.
        if (line[i] == QLatin1Char('#') && (i == 0 || line[i - 1].isSpace())) {
            line.truncate(i);
            break;
        }
    }
    line = line.trimmed();
    ParsedLine out;
    if (line.isEmpty())
        return out;
    // words comes from the simplified line, so a run of blanks counts as one; rest keeps the
    // line's own spacing after the verb.
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    const QString verb = words.first();
    const QString rest = line.mid(verb.size()).trimmed();
    Command c;
    c.line = number;
    // Checks the argument count, and on a mismatch sets the error and returns false; "open" alone
    // gives "open takes 1 argument".
    auto want = [&](int args) {
        if (words.size() - 1 == args)
            return true;
        out.error = QStringLiteral("%1 takes %2 argument%3").arg(verb).arg(args).arg(args == 1 ? "" : "s");
        return false;
    };

    if (verb == u"open") {
        if (!want(1))
            return out;
        c.kind = Command::Open;
        c.form = words[1];
    } else if (verb == u"touch" || verb == u"dbltouch") {
        if (verb == u"dbltouch" && words.size() != 4) {
            out.error = QStringLiteral("dbltouch takes FORM.GRID ROW COL");
            return out;
        }
        // Four words make a cell touch and two make a control touch; any other count is an error
        // through want.
        if (words.size() == 4) {
            c.kind = verb == u"dbltouch" ? Command::DoubleTouchCell : Command::TouchCell;
            bool rowOk = false, colOk = false;
            c.row = words[2].toInt(&rowOk);
            c.col = words[3].toInt(&colOk);
            if (!rowOk || !colOk) {
                out.error = QStringLiteral("%1 FORM.GRID ROW COL takes two numbers").arg(verb);
                return out;
            }
        } else if (want(1)) {
            c.kind = Command::Touch;
        } else {
            return out;
        }
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"invoke") {
        if (!want(1))
            return out;
        c.kind = Command::Invoke;
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"keypad") {
        if (rest.isEmpty()) {
            out.error = QStringLiteral("keypad takes a text or -");
            return out;
        }
        c.kind = Command::Keypad;
        // A lone - queues an empty text, which answerKeypad treats as pressing the cancel key.
        c.text = rest == u"-" ? QString() : rest;
    } else if (verb == u"answer") {
        if (!want(1))
            return out;
        c.kind = Command::Answer;
        c.text = words[1];
    } else if (verb == u"show" || verb == u"grid") {
        if (!want(1))
            return out;
        c.kind = verb == u"show" ? Command::Show : Command::Grid;
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"type") {
        if (words.size() < 3) {
            out.error = QStringLiteral("type takes FORM.CONTROL TEXT or FORM.GRID ROW COL TEXT");
            return out;
        }
        if (!splitTarget(words[1], c, out.error))
            return out;
        // the text as it stands after the target's blank; a grid's row and column stay at its
        // start until the run knows the control
        c.kind = Command::Type;
        // For "type F.Text1 A 12", rest is "F.Text1 A 12" and the text becomes "A 12"; for a grid,
        // "type F.grid 2 3 abc" keeps "2 3 abc" for typeText to split.
        c.text = rest.mid(rest.indexOf(words[1]) + words[1].size() + 1);
    } else if (verb == u"set") {
        if (words.size() < 3) {
            out.error = QStringLiteral("set takes FORM.LABEL TEXT");
            return out;
        }
        if (!splitTarget(words[1], c, out.error))
            return out;
        c.kind = Command::Set;
        c.text = rest.mid(rest.indexOf(words[1]) + words[1].size() + 1);
    } else if (verb == u"call") {
        if (!want(1))
            return out;
        c.kind = Command::Call;
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"enter") {
        if (!want(1))
            return out;
        c.kind = Command::Enter;
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"fail" || verb == u"drop") {
        if (!want(1))
            return out;
        bool ok = false;
        c.kind = verb == u"fail" ? Command::Fail : Command::Drop;
        // The count is kept in ms; run adds it to the commands seen so far, which gives the point
        // where the fault should have struck.
        c.ms = words[1].toInt(&ok);
        if (!ok || c.ms < 1) {
            out.error = QStringLiteral("%1 takes a command count from 1").arg(verb);
            return out;
        }
    } else if (verb == u"export") {
        if (!want(1))
            return out;
        c.kind = Command::Export;
        if (!splitTarget(words[1], c, out.error))
            return out;
    } else if (verb == u"preview") {
        if (!want(2))
            return out;
        c.kind = Command::Preview;
        if (!splitTarget(words[1], c, out.error))
            return out;
        if (words[2] != u"1" && words[2] != u"2") {
            out.error = QStringLiteral("preview FORM.GRID takes the orientation 1 (portrait) or 2 (landscape)");
            return out;
        }
        c.orientation = words[2].toInt();
    } else if (verb == u"chart") {
        if (words.size() < 5 || (words[1] != u"bars" && words[1] != u"gantt")) {
            out.error = QStringLiteral("chart takes bars or gantt, the label field, the value field and the SQL");
            return out;
        }
        c.kind = Command::Chart;
        c.gantt = words[1] == u"gantt";
        c.x = words[2];
        c.y = words[3];
        // The SQL is rebuilt from the simplified words, so every blank in it is a single one.
        c.text = words.mid(4).join(QLatin1Char(' '));
    } else if (verb == u"shot") {
        if (words.size() < 2) {
            out.error = QStringLiteral("shot takes a file");
            return out;
        }
        c.kind = Command::Shot;
        // The file is taken from rest, so a path with blanks stays whole.
        c.text = rest;
    } else if (verb == u"wait") {
        if (!want(1))
            return out;
        bool ok = false;
        c.kind = Command::Wait;
        c.ms = words[1].toInt(&ok);
        // Zero is allowed, and next then schedules the following command at once.
        if (!ok || c.ms < 0) {
            out.error = QStringLiteral("wait takes milliseconds");
            return out;
        }
    } else {
        out.error = QStringLiteral("unknown command \"%1\"").arg(verb);
        return out;
    }
    out.command = c;
    return out;
}

// ---- Runner --------------------------------------------------------------------------------

Runner::Runner(QList<Command> commands, QTextStream &out)
    : m_commands(std::move(commands)), m_out(out), m_boxes(new forms::MsgBoxRecorder),
      m_documents(new platform::DocumentOpenRecorder(true)), m_modalWatch(new QTimer(this))
{
    // The client's own message boxes go to answerBox through the recorder, with the box's default
    // answer, buttons, title and text.
    m_boxes->setAnswerer([this](const forms::MsgBoxRecorder::Box &b) { return answerBox(b.answer, b.buttons, b.title, b.text); });
    // Modal windows run their own event loop inside the call that opens them; the watch runs
    // in every loop and answers each new one.
    m_modalWatch->setInterval(2);
    connect(m_modalWatch, &QTimer::timeout, this, &Runner::watchModals);
    m_modalWatch->start();
}

Runner::~Runner()
{
    // The runner owns both recorders made in the constructor.
    delete m_documents;
    delete m_boxes;
}

void Runner::start()
{
    // The first command runs from the event loop, so it waits until app.exec has started.
    QTimer::singleShot(0, this, &Runner::next);
}

void Runner::print(const QString &text)
{
    m_out << text << '\n';
    m_out.flush();
}

void Runner::exitWith(int status)
{
    m_out.flush();
    // std::_Exit need not flush open streams, so both the text stream and stdio are flushed here
    // first.
    std::fflush(nullptr);
    // As the client's own end: at once, no screen events run.
    std::_Exit(status);
}

void Runner::fail(int line, const QString &reason)
{
    print(QStringLiteral("ERR %1: %2").arg(line).arg(oneLine(reason)));
    // Never returns: every check that calls fail relies on the process ending there.
    exitWith(Failed);
}

void Runner::finish()
{
    // m_faultAt is set by fail and drop. If fewer commands were seen than that, the injected fault
    // never fired; this is printed but does not change the status.
    if (m_faultAt && db::FaultInjection::commandsSeen() < m_faultAt)
        print(QStringLiteral("FAULT not reached after %1 commands").arg(db::FaultInjection::commandsSeen()));
    // The run ends cleanly only with both queues empty; otherwise each leftover is listed on
    // stderr with its script line and the status is AnswersLeft.
    if (m_answers.isEmpty() && m_keypads.isEmpty())
        exitWith(Finished);
    QTextStream err(stderr);
    for (const Queued &q : std::as_const(m_answers))
        err << "unused answer " << q.text << " (line " << q.line << ")\n";
    for (const Queued &q : std::as_const(m_keypads))
        err << "unused keypad " << (q.text.isEmpty() ? QStringLiteral("-") : q.text) << " (line " << q.line << ")\n";
    err.flush();
    exitWith(AnswersLeft);
}

void Runner::clientEnded()
{
    print(QStringLiteral("END"));
    // Commands still waiting mean the client ended under the script, so the status is EndedEarly
    // without checking the queues.
    if (m_next < m_commands.size())
        exitWith(EndedEarly);
    finish();
}

void Runner::next()
{
    // finish never returns, so the lines below run only while a command is left.
    if (m_next >= m_commands.size())
        finish();
    // m_chain counts the starts of the command chain. answerModal bumps it when it carries the
    // chain into a modal screen's loop, so once the modal returns this call schedules nothing and
    // the inner chain goes on alone.
    const int mine = ++m_chain;
    const Command c = m_commands.at(m_next++);
    m_current = c.line;
    run(c);
    // Unless the commands went on inside a modal screen that this one opened (and still go on).
    if (m_chain == mine)
        QTimer::singleShot(c.kind == Command::Wait ? c.ms : 0, this, &Runner::next);
}

bool Runner::nextCommandTargets(const QString &form) const
{
    if (m_next >= m_commands.size())
        return false;
    const Command &c = m_commands.at(m_next);
    // An open command never counts as driving the screen, even when it names it.
    return c.form == form && c.kind != Command::Open;
}

void Runner::run(const Command &c)
{
    switch (c.kind) {
    case Command::Open:
        // Fails when no screen is registered under that name.
        if (!forms::openScreenNamed(c.form))
            fail(c.line, QStringLiteral("unknown form %1").arg(c.form));
        break;
    case Command::Touch:
        touchControl(c);
        break;
    case Command::TouchCell:
    case Command::DoubleTouchCell:
        touchCell(c);
        break;
    case Command::Invoke:
        invokeButton(c);
        break;
    case Command::Keypad:
        m_keypads.enqueue({c.text, c.line});
        break;
    case Command::Answer:
        m_answers.enqueue({c.text, c.line});
        break;
    case Command::Show:
        showControl(c);
        break;
    case Command::Grid:
        printGrid(c);
        break;
    case Command::Export:
    case Command::Preview:
        exportGrid(c);
        break;
    case Command::Chart:
        showChart(c);
        break;
    case Command::Wait:
        break;
    case Command::Type:
        typeText(c);
        break;
    case Command::Enter:
        pressEnter(c);
        break;
    case Command::Set:
        setCaption(c);
        break;
    case Command::Call:
        callProcedure(c);
        break;
    case Command::Shot:
        saveShot(c);
        break;
    case Command::Fail:
    case Command::Drop:
        // Each fail or drop replaces any fault injected earlier.
        db::FaultInjection::clear();
        if (c.kind == Command::Fail)
            db::FaultInjection::failCommand(c.ms);
        else
            db::FaultInjection::dropLinkAt(c.ms);
        // With 40 commands seen, "fail 3" sets m_faultAt to 43.
        m_faultAt = db::FaultInjection::commandsSeen() + c.ms;
        break;
    }
    // Documents that a command opened are printed right after that command's own output.
    printOpenedDocuments();
}

forms::Screen &Runner::formOf(const Command &c)
{
    // fail ends the process, so s is dereferenced only when it was found.
    forms::Screen *s = forms::screenNamed(c.form);
    if (!s)
        fail(c.line, QStringLiteral("unknown form %1").arg(c.form));
    if (!s->Loaded())
        fail(c.line, QStringLiteral("%1 is not open").arg(c.form));
    return *s;
}

QWidget *Runner::controlOf(const Command &c, forms::Screen &screen)
{
    // Searches the whole tree under the screen's window by object name.
    auto *w = screen.window()->findChild<QWidget *>(c.control);
    if (!w)
        fail(c.line, QStringLiteral("unknown control %1.%2").arg(c.form, c.control));
    return w;
}

void Runner::touchControl(const Command &c)
{
    forms::Screen &s = formOf(c);
    QWidget *w = controlOf(c, s);
    const QString name = c.form + QLatin1Char('.') + c.control;
    // The checks run in this order, so a screen that is not shown reports that before any check on
    // the control.
    if (!s.isShown())
        fail(c.line, QStringLiteral("%1 is not shown").arg(c.form));
    // Grids must be touched through the ROW COL form.
    if (qobject_cast<spread::fpSpread *>(w))
        fail(c.line, QStringLiteral("%1 is a grid: touch it at ROW COL").arg(name));
    // isVisibleTo checks the visibility of the control and its parents up to the window, not
    // whether the screen is on top.
    if (!w->isVisibleTo(s.window()))
        fail(c.line, QStringLiteral("%1 is hidden").arg(name));
    if (!w->isEnabled())
        fail(c.line, QStringLiteral("%1 is disabled").arg(name));
    // Sent, so any modal window the tap opens runs, and is answered, inside this call.
    touchinput::tap(w, touchinput::Delivery::Send);
}

void Runner::touchCell(const Command &c)
{
    forms::Screen &s = formOf(c);
    auto *grid = qobject_cast<spread::fpSpread *>(controlOf(c, s));
    const QString name = c.form + QLatin1Char('.') + c.control;
    if (!grid)
        fail(c.line, QStringLiteral("%1 is not a grid").arg(name));
    if (!s.isShown())
        fail(c.line, QStringLiteral("%1 is not shown").arg(c.form));
    // Rows and columns count from 1; row 0 is refused here, though printGrid prints it.
    if (c.row < 1 || c.row > grid->MaxRows() || c.col < 1 || c.col > grid->MaxCols())
        fail(c.line, QStringLiteral("%1 has no cell at row %2, column %3 (%4 rows, %5 columns)")
                         .arg(name).arg(c.row).arg(c.col).arg(grid->MaxRows()).arg(grid->MaxCols()));
    if (c.kind == Command::DoubleTouchCell) {
        // Column comes before row in both calls; the active cell is set first, then DblClick is
        // emitted directly.
        grid->SetActiveCell(c.col, c.row);
        Q_EMIT grid->DblClick(c.col, c.row);
    } else {
        grid->tapCell(c.col, c.row);
    }
}

void Runner::invokeButton(const Command &c)
{
    forms::Screen &s = formOf(c);
    auto *b = qobject_cast<QAbstractButton *>(controlOf(c, s));
    const QString name = c.form + QLatin1Char('.') + c.control;
    if (!b)
        fail(c.line, QStringLiteral("%1 is not a button").arg(name));
    if (!s.isShown())
        fail(c.line, QStringLiteral("%1 is not shown").arg(c.form));
    if (!b->isEnabled())
        fail(c.line, QStringLiteral("%1 is disabled").arg(name));
    // click runs the button's handlers with no pointer and without the visibility check that touch
    // makes; the button must still be enabled and its screen shown.
    b->click();
}

void Runner::showControl(const Command &c)
{
    forms::Screen &s = formOf(c);
    QWidget *w = controlOf(c, s);
    QString text;
    // There is no shown check, so a loaded screen behind others can still be read.
    if (!textOf(w, text))
        fail(c.line, QStringLiteral("%1.%2 shows no text").arg(c.form, c.control));
    print(c.form + QLatin1Char('.') + c.control + QLatin1Char('=') + oneLine(text));
}

void Runner::printGrid(const Command &c)
{
    forms::Screen &s = formOf(c);
    auto *grid = qobject_cast<spread::fpSpread *>(controlOf(c, s));
    if (!grid)
        fail(c.line, QStringLiteral("%1.%2 is not a grid").arg(c.form, c.control));
    // Row 0 is printed as well as rows 1 to MaxRows; tabs inside cells become blanks, so each
    // output line has exactly one tab between columns.
    for (int row = 0; row <= grid->MaxRows(); ++row) {
        QStringList cells;
        for (int col = 1; col <= grid->MaxCols(); ++col)
            cells << oneLine(grid->GetText(col, row)).replace(QLatin1Char('\t'), QLatin1Char(' '));
        print(cells.join(QLatin1Char('\t')));
    }
}

void Runner::typeText(const Command &c)
{
    forms::Screen &s = formOf(c);
    QWidget *w = controlOf(c, s);
    if (!s.isShown())
        fail(c.line, QStringLiteral("%1 is not shown").arg(c.form));
    if (qobject_cast<spread::fpSpread *>(w)) {
        Command cell = c;
        bool rowOk = false, colOk = false;
        cell.row = c.text.section(QLatin1Char(' '), 0, 0).toInt(&rowOk);
        cell.col = c.text.section(QLatin1Char(' '), 1, 1).toInt(&colOk);
        // At least two blanks are needed, so "2 3" without a text is refused; the text after the
        // second blank may hold more blanks.
        if (!rowOk || !colOk || c.text.count(QLatin1Char(' ')) < 2)
            fail(c.line, QStringLiteral("type FORM.GRID takes ROW COL TEXT"));
        cell.text = c.text.section(QLatin1Char(' '), 2);
        typeInCell(cell);
        return;
    }
    auto *box = qobject_cast<QLineEdit *>(w);
    if (!box)
        fail(c.line, QStringLiteral("%1.%2 is not a text box").arg(c.form, c.control));
    if (!box->isVisibleTo(s.window()) || !box->isEnabled() || box->isReadOnly())
        fail(c.line, QStringLiteral("%1.%2 takes no typing").arg(c.form, c.control));
    // What a keyboard does: the box takes the focus and the typed text replaces the old one.
    box->setFocus();
    box->selectAll();
    box->insert(c.text);
}

void Runner::typeInCell(const Command &c)
{
    auto *grid = qobject_cast<spread::fpSpread *>(controlOf(c, formOf(c)));
    if (c.row < 1 || c.row > grid->MaxRows() || c.col < 1 || c.col > grid->MaxCols())
        fail(c.line, QStringLiteral("%1.%2 has no cell at row %3, column %4").arg(c.form, c.control).arg(c.row).arg(c.col));
    // The cell is tapped first, so the key's text goes to that cell.
    grid->tapCell(c.col, c.row);
    // The text reaches the grid as one key's text: a cell that takes typing opens its editor
    // with it, and Enter confirms it; a cell that takes none ignores it.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.text);
    QApplication::sendEvent(grid->view(), &key);
    // If the focus stayed on the grid's view, no editor opened and no Enter is sent.
    QWidget *editor = QApplication::focusWidget();
    if (!editor || editor == grid->view())
        return;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
}

void Runner::pressEnter(const Command &c)
{
    // Guarded because the Enter press can close the screen and delete the control; the release is
    // then skipped.
    QPointer<QWidget> w = controlOf(c, formOf(c));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
    if (!w)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &release);
}

void Runner::saveShot(const Command &c)
{
    // What the display shows once every window has painted.
    QCoreApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    // The path is made absolute, so the SHOT line names the file wherever the run started.
    const QString file = QFileInfo(c.text).absoluteFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!screen || !screen->grabWindow(0).save(file, "PNG"))
        fail(c.line, QStringLiteral("the display could not be saved to %1").arg(c.text));
    print(QStringLiteral("SHOT ") + file);
}

void Runner::setCaption(const Command &c)
{
    // Only the captions of forms::Label controls can be set; any other control fails.
    auto *label = qobject_cast<forms::Label *>(controlOf(c, formOf(c)));
    if (!label)
        fail(c.line, QStringLiteral("%1.%2 is not a label").arg(c.form, c.control));
    label->setCaption(c.text);
}

void Runner::callProcedure(const Command &c)
{
    const QString name = c.form + QLatin1Char('.') + c.control;
    // Checked here as well, so an unknown name fails with the list of known names instead of the
    // plain false from client::callProcedure.
    if (!client::procedureNames().contains(name))
        fail(c.line, QStringLiteral("unknown procedure %1 (known: %2)").arg(name, client::procedureNames().join(QStringLiteral(", "))));
    // Called only for its checks: an unknown or unloaded form ends the run before the procedure
    // runs.
    formOf(c);
    client::callProcedure(name);
}

void Runner::exportGrid(const Command &c)
{
    forms::Screen &s = formOf(c);
    auto *grid = qobject_cast<spread::fpSpread *>(controlOf(c, s));
    if (!grid)
        fail(c.line, QStringLiteral("%1.%2 is not a grid").arg(c.form, c.control));
    // The export goes through the grid's clsSpread wrapper, and a grid without one fails.
    clsSpread *wrapper = clsSpread::of(grid);
    if (!wrapper)
        fail(c.line, QStringLiteral("%1.%2 has no grid wrapper").arg(c.form, c.control));
    // Export converts the grid, and Preview prints it in the orientation 1 or 2 that parseLine
    // allowed; empty strings fill the other arguments.
    if (c.kind == Command::Export)
        wrapper->Excel_Convert(&s, QString(), QString(), QString());
    else
        wrapper->Excel_Print(&s, QString(), QString(), QString(), c.orientation);
}

void Runner::showChart(const Command &c)
{
    // One chart window for the run, fed anew by every chart command.
    static QPointer<chart::ChartfxLibCtl> window;
    if (!window) {
        window = new chart::ChartfxLibCtl;
        window->setObjectName(QStringLiteral("chart"));
        // Deleting on close resets the QPointer, so a chart command after the window was closed
        // makes a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(800, 480);
    }
    window->show();
    clsChart wrapper;
    wrapper.Spr(window);
    // CHART prints the wrapper's result code as it is, followed by one SERIES line per series.
    const int result = c.gantt ? wrapper.SetbindRSGantt(c.text, c.x, c.y, QStringLiteral("chart"))
                               : wrapper.SetbindRS(c.text, c.x, c.y, QStringLiteral("chart"));
    print(QStringLiteral("CHART %1").arg(result));
    for (qsizetype k = 0; k < window->series().size(); ++k) {
        const chart::Series &series = window->series()[k];
        QStringList points;
        for (qsizetype i = 0; i < series.values.size(); ++i)
            points << series.labels.value(i) + QLatin1Char('=') + QString::number(series.values[i]);
        print(QStringLiteral("SERIES %1: %2").arg(k + 1).arg(points.join(QLatin1Char('\t'))));
    }
}

void Runner::printOpenedDocuments()
{
    // Draining the recorder's list prints each opened document once.
    while (!m_documents->calls.isEmpty())
        print(QStringLiteral("DOC %1").arg(QDir::toNativeSeparators(m_documents->calls.takeFirst())));
}

// ---- answering -----------------------------------------------------------------------------

int Runner::answerBox(int defaultAnswer, int buttons, const QString &title, const QString &text)
{
    // With no queued answer the box takes its default; a queued answer must name one of the box's
    // buttons, compared without case, or the run fails.
    int answer = defaultAnswer;
    if (!m_answers.isEmpty()) {
        const Queued q = m_answers.dequeue();
        // 0 marks no match yet; a later matching button overrides an earlier one.
        answer = 0;
        for (int a : forms::answersOf(buttons))
            if (forms::answerName(a).compare(q.text, Qt::CaseInsensitive) == 0)
                answer = a;
        if (!answer)
            fail(q.line, QStringLiteral("the message \"%1\" has no button %2").arg(text, q.text));
    }
    // Printed either way, so the output shows every message box and the answer it got.
    print(QStringLiteral("MSG %1: %2 -> %3").arg(title, oneLine(text), forms::answerName(answer)));
    return answer;
}

void Runner::watchModals()
{
    m_answered.removeAll(nullptr);
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_answered.contains(modal))
        return;
    // Remembered before the answer, so later ticks, which keep firing inside the modal's own loop,
    // do not answer it again.
    m_answered.append(modal);
    // Answered from a timer of its own: a modal window that the answer opens in turn runs in
    // this watch's loop, and the watch must be free to answer it.
    QPointer<QWidget> guard = modal;
    QTimer::singleShot(0, this, [this, guard] {
        if (guard)
            answerModal(guard);
    });
}

// The two shapes of keypad: a display box with its confirming and closing keys, or digit keys
// with a save key (the time keypads).
struct KeypadKeys
{
    forms::TextBox *display = nullptr;
    QList<QAbstractButton *> digits;   // by digit
    QAbstractButton *ok = nullptr;
    QAbstractButton *cancel = nullptr;
};

KeypadKeys keypadKeys(QWidget *modal)
{
    KeypadKeys k;
    // Command14 is the closing key in both shapes; the presence of Text2 decides the shape.
    k.cancel = modal->findChild<QAbstractButton *>(QStringLiteral("Command14"));
    k.display = modal->findChild<forms::TextBox *>(QStringLiteral("Text2"));
    if (k.display) {
        k.ok = modal->findChild<QAbstractButton *>(QStringLiteral("Command13"));
        return k;
    }
    // The digit keys are the cmdNum elements 0 to 9. cmdSave is looked up only when all ten exist,
    // so the list is indexed by digit and a partial set leaves ok null.
    for (int d = 0; d <= 9; ++d)
        if (auto *b = modal->findChild<QAbstractButton *>(forms::ButtonArray::elementName(QStringLiteral("cmdNum"), d)))
            k.digits << b;
    if (k.digits.size() == 10)
        k.ok = modal->findChild<QAbstractButton *>(QStringLiteral("cmdSave"));
    return k;
}

void Runner::answerModal(QWidget *modal)
{
    forms::Screen *screen = nullptr;
    // The modal is matched to a loaded screen whose window it is; a plain dialog matches none.
    for (forms::Screen *s : forms::allScreens())
        if (s->Loaded() && s->window() == modal)
            screen = s;
    const KeypadKeys keys = screen ? keypadKeys(modal) : KeypadKeys{};
    // A keypad needs both keys; a screen with only one of them is answered as a dialog.
    const bool keypad = keys.ok && keys.cancel;
    // Queued answers win: a following command on this screen takes over only when nothing is
    // queued for this kind of window.
    if (screen && (keypad ? m_keypads.isEmpty() : m_answers.isEmpty()) && nextCommandTargets(screen->name())) {
        // The script drives this screen: its commands go on in the screen's own event loop.
        ++m_chain;
        // The bumped m_chain tells the next call that opened this modal not to schedule again once
        // the modal returns.
        QTimer::singleShot(0, this, &Runner::next);
        return;
    }
    if (keypad) {
        answerKeypad(modal, screen);
        return;
    }

    // The printed name is the screen's name, else the window title, else the object name.
    const QString form = screen ? screen->name()
                                : (modal->windowTitle().isEmpty() ? modal->objectName() : modal->windowTitle());
    QString text;
    // The message text is a QMessageBox's text, else the Lb_msg label, else every visible
    // non-empty label joined by blanks.
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        text = box->text();
    } else if (auto *msg = modal->findChild<QLabel *>(QStringLiteral("Lb_msg"))) {
        text = msg->text();
    } else {
        QStringList texts;
        for (QLabel *l : modal->findChildren<QLabel *>())
            if (l->isVisibleTo(modal) && !l->text().isEmpty())
                texts << l->text();
        text = texts.join(QLatin1Char(' '));
    }
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(modal) && b->isEnabled())
            buttons << b;

    QAbstractButton *chosen = nullptr;
    int line = m_current;
    if (!m_answers.isEmpty()) {
        const Queued q = m_answers.dequeue();
        line = q.line;
        const bool confirm = q.text.compare(u"OK", Qt::CaseInsensitive) == 0 || q.text.compare(u"Yes", Qt::CaseInsensitive) == 0;
        const bool cancel = q.text.compare(u"Cancel", Qt::CaseInsensitive) == 0 || q.text.compare(u"No", Qt::CaseInsensitive) == 0;
        // An exact object name or caption is tried on all buttons before the caption lists;
        // "answer Yes" on buttons 예 and 아니오 then picks 예 through kConfirmCaptions.
        for (QAbstractButton *b : buttons)
            if (!chosen && (b->objectName() == q.text || touchinput::captionOf(b) == q.text))
                chosen = b;
        for (QAbstractButton *b : buttons)
            if (!chosen && ((confirm && kConfirmCaptions.contains(touchinput::captionOf(b))) || (cancel && kCancelCaptions.contains(touchinput::captionOf(b)))))
                chosen = b;
        if (!chosen)
            fail(q.line, QStringLiteral("%1 has no button %2").arg(form, q.text));
    } else {
        // The default: the only button, else the one that cancels, else the last.
        for (QAbstractButton *b : buttons)
            if (!chosen && kCancelCaptions.contains(touchinput::captionOf(b)))
                chosen = b;
        // Buttons 확인 and 취소 give 취소, buttons A and B give B, and a lone button is chosen whatever
        // it says; with no buttons at all the window is closed.
        if (buttons.size() == 1 || (!chosen && !buttons.isEmpty()))
            chosen = buttons.last();
    }
    // The printed choice is the object name, else the caption.
    const QString used = chosen ? (chosen->objectName().isEmpty() ? touchinput::captionOf(chosen) : chosen->objectName())
                                : QStringLiteral("close");
    print(QStringLiteral("MSG %1: %2 -> %3").arg(form, oneLine(text), used));
    QPointer<QWidget> guard = modal;
    if (chosen)
        chosen->click();
    else
        modal->close();
    // If the window is still up and still the active modal after the click, the answer was
    // refused; a window that closed or lost its place passes.
    if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard.data())
        fail(line, QStringLiteral("%1 stayed open after %2").arg(form, used));
}

void Runner::answerKeypad(QWidget *modal, forms::Screen *keypad)
{
    const KeypadKeys keys = keypadKeys(modal);
    // With no keypad value queued, an empty one is used, which presses cancel; any failure then
    // names the current command's line.
    const Queued q = m_keypads.isEmpty() ? Queued{QString(), m_current} : m_keypads.dequeue();
    const bool masked = keys.display && keys.display->echoMode() != QLineEdit::Normal;
    // A masked display prints one star per character, as textOf does.
    const QString shown = masked ? QString(q.text.size(), QLatin1Char('*')) : q.text;
    QPointer<QWidget> guard = modal;
    if (q.text.isEmpty()) {
        print(QStringLiteral("MSG %1:  -> %2").arg(keypad->name(), keys.cancel->objectName()));
        keys.cancel->click();
    } else {
        print(QStringLiteral("MSG %1: %2 -> %3").arg(keypad->name(), oneLine(shown), keys.ok->objectName()));
        if (keys.display) {
            keys.display->setText(q.text);
        } else {
            // Digit keys: each digit typed on its key; the keypad sets the separators itself.
            for (QChar ch : q.text)
                if (ch.isDigit() && guard)
                    keys.digits[ch.digitValue()]->click();
        }
        // For "08:30" the loop clicks 0, 8, 3 and 0; once a key has closed the keypad, the guard
        // skips the remaining keys and the save key.
        if (guard)
            keys.ok->click();
    }
    // If the keypad is still up and modal after the key, it refused the value; the message shows
    // the masked text.
    if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard.data())
        fail(q.line, QStringLiteral("%1 refused %2").arg(keypad->name(), shown));
}

} // namespace touchscript
