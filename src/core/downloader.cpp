/*
 * Fetches one file over HTTP through the contained Inet client and writes it in pieces, reporting
 * each step through status, error-code and progress signals. GetFileInformation runs first: it
 * probes the URL and records the size, whether the file exists and whether resume is allowed. Its
 * cancel flag and connection result gate the later DownLoad or DLResume. Both of those share
 * transferLoop, which reads pieces until a cancel, a failure or a short final piece. DownLoad
 * writes through a save file that replaces the target only on success, while DLResume appends
 * after a ranged request.
 */
#include "core/downloader.h"

#include "core/downloader_format.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// The limit of a 32-bit signed count: the byte total and the percentage must stay within it,
// because RecievedBytes and Percent carry int.
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();
constexpr int kTickMs = 50;                   // longest stretch between two looks at a wait

// Lets window events run once, waiting at most ms for one to come.
void letEventsRun(int ms)
{
    // A nested loop lets window events, such as a button calling Pause(false) or Cancel, run while
    // transferLoop waits; the single-shot timer ends it after ms.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString defaultInputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Returns empty when the dialog is dismissed, which askOverwrite treats the same as typing
    // nothing.
    return ok ? text : QString();
}

// Connection state from the machine's interfaces: a running point-to-point link counts as a
// modem, any other running non-loopback interface with an address as a LAN; a proxy set in
// the environment adds the proxy flag.
bool machineConnectedState(int &flags)
{
    flags = 0;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces) {
        const auto f = ni.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) || (f & QNetworkInterface::IsLoopBack))
            continue;
        if (ni.addressEntries().isEmpty())
            continue;
        flags |= (f & QNetworkInterface::IsPointToPoint) || ni.type() == QNetworkInterface::Ppp ? 1 : 2;
    }
    if (!qEnvironmentVariableIsEmpty("http_proxy") || !qEnvironmentVariableIsEmpty("HTTP_PROXY"))
        flags |= 4;
    return flags != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DownLoadControl

DownLoadControl::DownLoadControl(QWidget *parent) : QWidget(parent)
{
    // The three hooks start at the real dialogs and the interface check, and a caller may replace
    // them. lsCheckConnection treats an empty connectedState as not connected.
    msgBox = &forms::MsgBox;
    inputBox = defaultInputBox;
    connectedState = machineConnectedState;
    // The control has no face of its own; it keeps 480 x 480 twips (32 x 32 pixels).
    setFixedSize(32, 32);
    InitProperties();
}

DownLoadControl::~DownLoadControl() = default;

// The file File1.tmp in the system temporary folder; reading and writing the property bag compare
// against it.
QString DownLoadControl::defaultSaveLocation()
{
    return QDir::temp().filePath(QStringLiteral("File1.tmp"));
}

void DownLoadControl::propertyWritten(const char *name)
{
    Q_EMIT PropertyChanged(QLatin1String(name));
}

void DownLoadControl::InitProperties()
{
    m_Url.clear();
    m_CHUNK = 1024;
    m_SaveLocation = defaultSaveLocation();
    m_KeepType = false;
    m_OnlineCheck = false;
    m_PromptOverwrite = false;
}

void DownLoadControl::ReadProperties(const QVariantMap &bag)
{
    // Each key missing from the bag takes the same default InitProperties sets, so a bag made by
    // WriteProperties reads back unchanged.
    m_Url = bag.value(QStringLiteral("URL"), QString()).toString();
    m_CHUNK = bag.value(QStringLiteral("CHUNK"), 1024).toInt();
    m_SaveLocation = bag.value(QStringLiteral("SaveLocation"), defaultSaveLocation()).toString();
    m_KeepType = bag.value(QStringLiteral("KeepType"), false).toBool();
    m_OnlineCheck = bag.value(QStringLiteral("OnlineCheck"), false).toBool();
    m_PromptOverwrite = bag.value(QStringLiteral("PromptOverwrite"), false).toBool();
}

QVariantMap DownLoadControl::WriteProperties() const
{
    // Stores only the values that differ from their defaults, so an empty bag reads back as the
    // InitProperties state.
    QVariantMap bag;
    if (!m_Url.isEmpty())
        bag.insert(QStringLiteral("URL"), m_Url);
    if (m_CHUNK != 1024)
        bag.insert(QStringLiteral("CHUNK"), m_CHUNK);
    if (m_SaveLocation != defaultSaveLocation())
        bag.insert(QStringLiteral("SaveLocation"), m_SaveLocation);
    if (m_KeepType)
        bag.insert(QStringLiteral("KeepType"), true);
    if (m_OnlineCheck)
        bag.insert(QStringLiteral("OnlineCheck"), true);
    if (m_PromptOverwrite)
        bag.insert(QStringLiteral("PromptOverwrite"), true);
    return bag;
}

float DownLoadControl::clockSeconds()
{
    // Seconds since midnight by the platform clock, with a millisecond fraction; only differences
    // from m_startMark are used.
    return static_cast<float>(platform::Clock::now().time().msecsSinceStartOfDay() / 1000.0);
}

bool DownLoadControl::lsCheckConnection()
{
    int flags = 0;
    // Each flag bit that is set emits its own ConnectionState text, so a machine with both a modem
    // and a LAN link reports both.
    const bool connected = connectedState ? connectedState(flags) : false;
    if (flags & 1)
        Q_EMIT ConnectionState(QStringLiteral("Connected Via Modem."));
    if (flags & 2)
        Q_EMIT ConnectionState(QStringLiteral("Connected Via LAN."));
    if (flags & 4)
        Q_EMIT ConnectionState(QStringLiteral("Connected Through A Proxy."));
    return connected;
}

void DownLoadControl::Cancel()
{
    // Only sets the flag, which a probe's wait and the transfer loop look at. transferMayStart
    // refuses while the flag is set, and the next GetFileInformation clears it.
    m_CCancel = true;
    Q_EMIT StatusChange(QStringLiteral("Cancelling.."));
}

void DownLoadControl::Pause(bool blnPause)
{
    // Clearing the flag lets the pause wait in transferLoop end at its next tick. Pausing emits
    // nothing here; the loop itself shows Paused.
    m_CPause = blnPause;
    if (!blnPause)
        Q_EMIT StatusChange(QStringLiteral("Unpausing"));
}

void DownLoadControl::probeFailed()
{
    Q_EMIT DLError(QStringLiteral("Error Reading File Headers."));
    Q_EMIT StatusChange(QStringLiteral("Error Reading File Headers!"));
    Q_EMIT DLECode(3);
}

void DownLoadControl::GetFileInformation()
{
    // Drops a cancel left over from before, so only a cancel made during this probe ends it.
    m_CCancel = false;
    if (m_OnlineCheck) {
        if (lsCheckConnection()) {
            m_Connected = true;
        } else {
            // With OnlineCheck set and no connection, the operator is told and m_Connected stays
            // false. transferMayStart then refuses every transfer until a probe finds a
            // connection.
            if (msgBox)
                msgBox(QStringLiteral("You are not currently connected to the internet!\r\nThe download will be aborted!"),
                       forms::vbOKOnly, QString());
            m_Connected = false;
            reportNoConnection();
            return;
        }
    }

    m_I1.setURL(m_Url);
    m_I1.Execute(QStringLiteral("GET"));
    Q_EMIT StatusChange(QStringLiteral("Initiating Connection."));
    m_I1.Wait([this] { return m_CCancel; });
    Q_EMIT StatusChange(QStringLiteral("Connection Accepted, Retrieving File Information."));

    const auto cancelEnd = [this] {
        m_CCancel = false;
        Q_EMIT DLECode(4);
        Q_EMIT StatusChange(QStringLiteral("cancelled."));
    };
    if (m_CCancel) {
        cancelEnd();
        return;
    }
    // There are no headers to read, because the wait ended without an answer or the request
    // failed; this is reported as code 3.
    if (m_I1.StillExecuting() || m_I1.Failed()) {
        probeFailed();
        return;
    }

    const QString headers = m_I1.GetHeader();
    const QString status = m_I1.StatusCode();
    // 401 and 403 leave m_FileExists true with size 0 and resume switched off. 404 below marks the
    // file as missing. Both stop the open request.
    if (status == QLatin1String("401") || status == QLatin1String("403")) {
        const bool unauthorized = status == QLatin1String("401");
        Q_EMIT StatusChange(unauthorized ? QStringLiteral("Unauthorized Access, Download Terminated!")
                                         : QStringLiteral("Access Denied, Download Terminated!"));
        Q_EMIT DLECode(unauthorized ? 401 : 403);
        Q_EMIT DLError(unauthorized ? QStringLiteral("Unauthorized Access!") : QStringLiteral("Access Denied!"));
        m_ResumeSupported = false;
        m_FileExists = true;
        m_FileSize = 0;
        m_I1.Cancel();
        return;
    }
    if (status == QLatin1String("404")) {
        Q_EMIT DLError(QStringLiteral("File Not Found!"));
        Q_EMIT StatusChange(QStringLiteral("File Not Found!"));
        Q_EMIT DLECode(2);
        m_FileExists = false;
        m_FileSize = 0;
        m_I1.Cancel();
        return;
    }
    // Only a success answer carries the file; the body of any other (an error page, a
    // redirect) must never reach the target.
    if (!status.startsWith(QLatin1Char('2'))) {
        m_I1.Cancel();
        probeFailed();
        return;
    }
    // Checked again because slots connected to the signals emitted above may have called Cancel.
    if (m_CCancel) {
        cancelEnd();
        return;
    }
    // Characters 5 to 7 of the raw header text are the version in a status line such as HTTP/1.1
    // 200 OK. Only 1.1 switches resume on; any other version leaves the earlier value.
    if (headers.mid(5, 3) == QLatin1String("1.1"))
        m_ResumeSupported = true;
    m_FileExists = true;
    // The rate clock starts here, one second back, so the first piece of a later transfer sees an
    // elapsed time above zero. The time between the probe and the download counts too.
    m_startMark = clockSeconds() - 1.0f;
    // A missing or unreadable Content-Length fails the probe even after a good status, because the
    // size feeds the percentage and the time left.
    const auto size = parseDecimal32(m_I1.GetHeader(QStringLiteral("Content-Length")));
    if (!size) {
        probeFailed();
        return;
    }
    m_FileSize = static_cast<int>(*size);
    Q_EMIT StatusChange(QStringLiteral("Retrieving File Information Complete!"));
}

void DownLoadControl::reportNoConnection()
{
    Q_EMIT DLECode(5);
    Q_EMIT DLError(QStringLiteral("No Connection Found!"));
    Q_EMIT StatusChange(QStringLiteral("Download aborted, no connection present!"));
}

bool DownLoadControl::transferMayStart()
{
    if (m_CCancel)
        return false;   // a pending cancel: nothing happens until the next probe
    // With OnlineCheck on, the result of the last probe decides; no new check is made here.
    if (m_OnlineCheck && !m_Connected) {
        reportNoConnection();
        m_I1.Cancel();
        return false;
    }
    m_I1.setURL(m_Url);
    return true;
}

void DownLoadControl::transferFailed()
{
    m_InDL = false;
    Q_EMIT DLError(QStringLiteral("Error Downloading File from : ") + m_Url);
    Q_EMIT StatusChange(QStringLiteral("Download Aborted Due To Error In Download!"));
    Q_EMIT DLECode(1);
    m_I1.Cancel();
}

void DownLoadControl::transferCancelled()
{
    m_InDL = false;
    Q_EMIT DLECode(4);
    Q_EMIT StatusChange(QStringLiteral("Cancelled."));
}

void DownLoadControl::transferComplete()
{
    m_InDL = false;
    Q_EMIT DLComplete();
    Q_EMIT StatusChange(QStringLiteral("Download Successful!"));
    m_I1.Cancel();
}

std::optional<QString> DownLoadControl::askOverwrite(const QString &target)
{
    using namespace forms;
    const int answer = msgBox(QStringLiteral("Would you like to overwrite the file at: ") + target + QStringLiteral(" ?"),
                              vbYesNo + vbInformation, QStringLiteral("Overwrite?"));
    if (answer == vbYes)
        return target;
    for (;;) {
        const QString typed = inputBox(QStringLiteral("Please type in a new file path and name.\r\nExample: C:\\File2.txt"),
                                       QStringLiteral("New File..."), target);
        // A blank or a single space counts as no answer and asks again. The loop ends only with a
        // new path or a refusal to try again.
        if (typed.isEmpty() || typed == QLatin1String(" ")) {
            msgBox(QStringLiteral("You didn't specify a file!"), vbOKOnly + vbExclamation, QStringLiteral("Error!"));
            continue;
        }
        if (typed == target) {
            if (msgBox(QStringLiteral("You typed in the same file! Would you like type in a different file?"),
                       vbYesNo + vbCritical, QStringLiteral("Try Again?")) == vbYes)
                continue;
            return std::nullopt;   // declined both: the file stays as it is
        }
        return typed;
    }
}

// m_received counts only this transfer's bytes. existing is what a resumed file already held, and
// it is added for the byte count, percentage and time left. For example, 300 bytes existing plus
// 200 received of 1000 gives 50 percent.
DownLoadControl::LoopEnd DownLoadControl::transferLoop(QIODevice &file, qint64 pieceSize, qint64 existing)
{
    m_received = 0;
    for (;;) {
        if (m_CCancel) {
            m_CCancel = false;
            return LoopEnd::Cancelled;
        }
        // Only the body of a success answer is written (a probe cancelled in its wait leaves
        // its request open, and the answer may come as an error page).
        const auto piece = m_I1.GetChunk(pieceSize);
        if (!piece || !m_I1.StatusCode().startsWith(QLatin1Char('2')) || file.write(*piece) != piece->size())
            return LoopEnd::Failed;
        const qint64 received = m_received + piece->size();
        // A total beyond the 32-bit limit fails the transfer, because the byte count is sent as
        // int.
        if (received + existing > kLongMax)
            return LoopEnd::Failed;
        m_received = received;

        // The rate is this transfer's bytes per second since the probe's mark. For example, 2048
        // bytes over 4 seconds is 512 per second; with 1000 bytes still due, the time left is
        // about 2 seconds.
        const double elapsed = double(clockSeconds()) - double(m_startMark);
        if (elapsed == 0)
            return LoopEnd::Failed;
        const double rate = double(received) / elapsed;
        if (rate == 0)
            return LoopEnd::Failed;
        const double timeLeft = double(qint64(m_FileSize) - received - existing) / rate;
        m_lastRate = static_cast<float>(rate);
        m_lastTime = static_cast<float>(timeLeft);

        Q_EMIT Rate(downloader::lsFormatRate(m_lastRate));
        Q_EMIT TimeLeft(downloader::lsFormatTime(m_lastTime));
        Q_EMIT RecievedBytes(static_cast<int>(received + existing));
        // Checked after the progress signals, so a zero size still reports the rate and byte count
        // once before failing.
        if (m_FileSize == 0)
            return LoopEnd::Failed;
        const double percent = downloader::roundHalfEven(double(received + existing) / m_FileSize * 100);
        if (std::abs(percent) > double(kLongMax))
            return LoopEnd::Failed;
        Q_EMIT Percent(static_cast<int>(percent));
        Q_EMIT StatusChange(QStringLiteral("Recieving File, Inputting DATA to File."));

        // A pause holds the loop here with the piece already written, running events every kTickMs
        // and emitting Paused again at each tick.
        while (m_CPause) {
            letEventsRun(kTickMs);
            Q_EMIT StatusChange(QStringLiteral("Paused."));
        }
        // A piece shorter than two bytes ends the transfer once the body is whole (a piece
        // size of one byte reads on to the end).
        if (piece->size() < 2 && m_I1.BodyComplete())
            return LoopEnd::Complete;
    }
}

void DownLoadControl::DownLoad()
{
    if (!transferMayStart())
        return;
    const qint64 pieceSize = m_CHUNK;
    QString target = m_SaveLocation;
    if (m_KeepType) {
        // With KeepType set, the target comes from the URL and the save location. No result fails
        // the transfer before any file is touched.
        const auto kept = downloader::lsKeepTypePath(m_Url, m_SaveLocation);
        if (!kept) {
            transferFailed();
            return;
        }
        target = *kept;
    }
    // The overwrite question comes only when the target already exists. Declining both choices
    // ends as a cancel, code 4.
    if (m_PromptOverwrite && QFileInfo::exists(target)) {
        const auto chosen = askOverwrite(target);
        if (!chosen) {
            transferCancelled();
            return;
        }
        target = *chosen;
    }

    // The body goes into a temporary file beside the target, which replaces the target only
    // when the transfer completed: an error or a broken connection leaves the old file.
    QSaveFile file(target);
    // Without the direct-write fallback, a folder where the temporary file cannot be made fails
    // the open instead of writing straight into the target.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        transferFailed();
        return;
    }
    Q_EMIT StatusChange(QStringLiteral("Opening ") + target + QStringLiteral(" For DATA Input."));
    m_InDL = true;
    switch (transferLoop(file, pieceSize, 0)) {
    case LoopEnd::Cancelled:
        // A cancelled download keeps the pieces received so far, for a later resume.
        file.commit();
        transferCancelled();
        return;
    case LoopEnd::Failed:
        // Discards the partial temporary file, so the target keeps its earlier content.
        file.cancelWriting();
        transferFailed();
        return;
    case LoopEnd::Complete:
        // Commit renames the temporary file over the target; a failed rename counts as a failed
        // transfer.
        if (!file.commit()) {
            transferFailed();
            return;
        }
        transferComplete();
        return;
    }
}

void DownLoadControl::DLResume()
{
    if (!transferMayStart())
        return;
    const qint64 pieceSize = m_CHUNK;
    // Resume always appends to SaveLocation itself, never to a path chosen by KeepType or the
    // overwrite question.
    const QFileInfo info(m_SaveLocation);
    if (m_SaveLocation.isEmpty() || !info.isFile()) {
        Q_EMIT DLError(QStringLiteral("Resume File Not Found!"));
        Q_EMIT DLECode(6);
        Q_EMIT StatusChange(QStringLiteral("Resume File Not Found, Aborting Download!"));
        return;
    }
    const auto resumeRefused = [this] {
        Q_EMIT DLError(QStringLiteral("Resume Not Supported!"));
        Q_EMIT DLECode(7);
        Q_EMIT StatusChange(QStringLiteral("Resume NotSupported, Aborting Download!"));
    };
    // m_ResumeSupported comes from the last probe; without a probe it keeps its initial false.
    if (!m_ResumeSupported) {
        resumeRefused();
        return;
    }
    const qint64 existing = info.size();
    if (existing > kLongMax) {
        transferFailed();
        return;
    }
    // The Range header asks for everything from the file's current end. For example, 5000 existing
    // bytes gives bytes=5000-, and the 206 answer must carry a Content-Range starting with bytes
    // 5000-.
    m_I1.Execute(QStringLiteral("GET"), QStringLiteral("Range: bytes=") + QString::number(existing) + QStringLiteral("-\r\n"));
    m_I1.Wait([this] { return m_CCancel; });

    // Appending is right only for a partial answer that starts where the file ends; a whole
    // file sent again (200) would be appended behind the part already there.
    if (!m_CCancel) {
        if (m_I1.StillExecuting() || m_I1.Failed()) {
            transferFailed();
            return;
        }
        const QString status = m_I1.StatusCode();
        if (status == QLatin1String("200")) {
            m_I1.Cancel();
            resumeRefused();
            return;
        }
        const QString range = m_I1.GetHeader(QStringLiteral("Content-Range"));
        const QString expected = QStringLiteral("bytes ") + QString::number(existing) + QLatin1Char('-');
        if (status != QLatin1String("206") || !range.startsWith(expected, Qt::CaseInsensitive)) {
            transferFailed();
            return;
        }
    }

    // After a cancel during the wait, the checks above are skipped and the file is opened anyway.
    // transferLoop then sees the flag first and ends as a cancel without writing.
    QFile file(m_SaveLocation);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        transferFailed();
        return;
    }
    Q_EMIT StatusChange(QStringLiteral("Opening ") + m_SaveLocation + QStringLiteral(" For DATA Input."));
    m_InDL = true;
    const LoopEnd end = transferLoop(file, pieceSize, existing);
    // Flushing before the close lets the result be checked: a Complete whose buffered bytes could
    // not be written counts as failed. Pieces already appended stay in the file after a cancel or
    // a failure.
    const bool flushed = file.flush();
    file.close();
    switch (end) {
    case LoopEnd::Cancelled:
        transferCancelled();
        return;
    case LoopEnd::Failed:
        transferFailed();
        return;
    case LoopEnd::Complete:
        if (!flushed) {
            transferFailed();
            return;
        }
        transferComplete();
        return;
    }
}
