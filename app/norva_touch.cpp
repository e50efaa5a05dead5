// norva-touch: the client's own screens driven from a script, on the offscreen platform.
//   norva-touch --dir FOLDER --db NAME | --conn TEXT  [--ip ADDRESS] [--member CODE]
//               [--clock "yyyy-mm-dd HH:MM:SS" [--still]] [--timeout SECONDS]  SCRIPT | -
// Exit status: 0 the script ran to its end, 2 an error (printed as "ERR <line>: <reason>"),
// 3 answers or keypad values left unused, 4 the client ended before the script's end.

#include "client.h"
#include "touch_script.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

#include "platform/db/connection_string.h"
#include "platform/system/clock.h"
#include "platform/system/host.h"
#include "platform/system/process.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage(const QString &why)
{
    QTextStream err(stderr);
    err << "norva-touch: " << why << "\n"
        << "usage: norva-touch --dir FOLDER --db NAME | --conn TEXT [--ip ADDRESS] [--member CODE]\n"
           "                   [--clock \"yyyy-mm-dd HH:MM:SS\" [--still]] [--timeout SECONDS] SCRIPT|-\n";
    return touchscript::Failed;
}

// No display is needed: the offscreen platform unless another is asked for, and a private
// runtime folder so Qt stays quiet.
void prepareEnvironment()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::temp().filePath(QStringLiteral("norva-xdg-%1").arg(getuid())).toUtf8();
        mkdir(dir.constData(), 0700);
        chmod(dir.constData(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
    }
}

// The offscreen platform's notes on what it cannot do (raise a window) are no news here.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fputs(qFormatLogMessage(type, context, text).toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    QString dir, name = QStringLiteral("MES_NORVA"), conn, ip, member, clock, timeout, scriptPath;
    bool still = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--still") {
            still = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            if (!scriptPath.isEmpty())
                return usage(QStringLiteral("one script only"));
            scriptPath = a;
            continue;
        }
        if (args.isEmpty())
            return usage(a + QStringLiteral(" needs a value"));
        const QString v = args.takeFirst();
        if (a == u"--dir")
            dir = v;
        else if (a == u"--db")
            name = v;
        else if (a == u"--conn")
            conn = v;
        else if (a == u"--ip")
            ip = v;
        else if (a == u"--member")
            member = v;
        else if (a == u"--clock")
            clock = v;
        else if (a == u"--timeout")
            timeout = v;
        else
            return usage(QStringLiteral("unknown option ") + a);
    }
    if (scriptPath.isEmpty())
        return usage(QStringLiteral("no script"));
    if (still && clock.isEmpty())
        return usage(QStringLiteral("--still needs --clock"));
    if (dir.isEmpty() && conn.isEmpty())
        return usage(QStringLiteral("--dir and --db, or --conn, name the database"));

    QTextStream out(stdout);
    QList<touchscript::Command> commands;
    {
        QFile file;
        const bool opened = scriptPath == u"-" ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(scriptPath), file.open(QIODevice::ReadOnly));
        if (!opened) {
            out << "ERR 0: cannot read " << scriptPath << "\n";
            return touchscript::Failed;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const touchscript::ParsedLine p = touchscript::parseLine(lines[i], i + 1);
            if (!p.error.isEmpty()) {
                out << "ERR " << (i + 1) << ": " << p.error << "\n";
                return touchscript::Failed;
            }
            if (p.command)
                commands.append(*p.command);
        }
    }

    if (!clock.isEmpty()) {
        const QDateTime at = QDateTime::fromString(clock, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            return usage(QStringLiteral("--clock takes \"yyyy-mm-dd HH:MM:SS\""));
        // From that moment on, the clock runs; with --still it stays there, so that two runs of
        // one script write the same times.
        if (still)
            platform::Clock::setFixed(at);
        else
            platform::Clock::setOffset(QDateTime::currentDateTime().msecsTo(at));
    }
    if (!ip.isEmpty())
        platform::setTerminalAddress(ip);

    client::setUp(app);
    touchscript::Runner runner(commands, out);

    // The connection the start-up opens, to the database the arguments name.
    if (conn.isEmpty()) {
        gGlbl_IMIP = QStringLiteral("file:") + QFileInfo(dir).absoluteFilePath();
        gGlbl_DBName = name;
        gGlbl_DBUser = QStringLiteral("sa");
        gGlbl_DBPwd.clear();
    } else {
        const db::ConnectionString cs = db::ConnectionString::parse(conn);
        gGlbl_IMIP = cs.value(QStringLiteral("Server"));
        gGlbl_DBName = cs.value(QStringLiteral("database")).trimmed();
        gGlbl_DBUser = cs.value(QStringLiteral("UID"));
        gGlbl_DBPwd = cs.value(QStringLiteral("PWD"));
    }
    if (!ModDB::gfDBConnect())
        runner.fail(0, QStringLiteral("cannot open the database"));
    if (!timeout.isEmpty()) {
        // A shorter command time-out than the client's own, for runs against a held lock.
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (!ok || seconds < 1)
            runner.fail(0, QStringLiteral("--timeout takes whole seconds"));
        try {
            gGlbl_Conn.Close();
            gGlbl_Conn.CommandTimeout = seconds;
            gGlbl_Conn.Open();
            gGlbl_Conn.setDefaultDatabase(gGlbl_DBName);
        } catch (const db::Error &e) {
            runner.fail(0, QStringLiteral("cannot open the database: ") + e.description());
        }
    }
    if (!member.isEmpty())
        gGlbl_MemberCode = ModFN::gfSqlQuote(member.toUpper());   // as the login keeps it

    // The client's ends: its exit command, and its event loop ending by its own rules.
    platform::setEndProgramWatcher([&runner](int) { runner.clientEnded(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &runner, [&runner] { runner.clientEnded(); });
    runner.start();
    app.exec();
    runner.clientEnded();
}
