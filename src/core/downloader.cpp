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
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();
constexpr qint64 kSocketBuffer = 64 * 1024;   // read from the socket only this far ahead
constexpr qint64 kBodyBuffer = 256 * 1024;    // decoded body kept ahead of the reader
constexpr qint64 kHeaderLimit = 64 * 1024;    // a header block beyond this is refused
constexpr int kTickMs = 50;                   // longest stretch between two looks at a wait

// A whole number of the 32-bit range written as plain decimal digits, nothing else.
std::optional<qint64> parseLong(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    const qint64 v = t.toLongLong();
    if (v > kLongMax)
        return std::nullopt;
    return v;
}

// Lets window events run once, waiting at most ms for one to come.
void letEventsRun(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString defaultInputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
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
// Inet

Inet::Inet(QObject *parent) : QObject(parent) {}

Inet::~Inet()
{
    releaseSocket();
}

void Inet::releaseSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void Inet::drop(State to)
{
    releaseSocket();
    m_state = to;
    m_raw.clear();
    m_body.clear();
    m_headerLines.clear();
    m_headerText.clear();
    m_bodyEnded = false;
    m_peerClosed = false;
}

void Inet::Cancel()
{
    drop(State::Idle);
}

void Inet::fail()
{
    drop(State::Failed);
    Q_EMIT progressed();
}

void Inet::Execute(const QString &operation, const QString &requestHeaders)
{
    drop(State::Idle);
    m_operation = operation.toUpper();
    const QUrl url(m_url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        m_state = State::Failed;
        return;
    }
    const int port = url.port(80);
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = QUrl::toAce(url.host());
    if (host.isEmpty())
        host = url.host().toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != 80)
        host += ':' + QByteArray::number(port);

    m_request = m_operation.toLatin1() + ' ' + target + " HTTP/1.1\r\n"
        + "Host: " + host + "\r\n"
        + "User-Agent: " + QCoreApplication::applicationName().toLatin1() + "\r\n"
        + "Accept: */*\r\n"
        + "Connection: close\r\n";
    QByteArray extra = requestHeaders.toLatin1();
    if (!extra.isEmpty() && !extra.endsWith('\n'))
        extra += "\r\n";
    m_request += extra + "\r\n";

    m_state = State::Connecting;
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(kSocketBuffer);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_state = State::Headers;
        m_socket->write(m_request);
        Q_EMIT progressed();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &Inet::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_peerClosed = true;
        pump();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            m_peerClosed = true;
            pump();
        } else {
            fail();
        }
    });
    m_socket->connectToHost(url.host(), static_cast<quint16>(port));
}

bool Inet::StillExecuting() const
{
    return m_state == State::Connecting || m_state == State::Headers;
}

bool Inet::BodyComplete() const
{
    return m_state == State::Body && m_bodyEnded && m_body.isEmpty();
}

void Inet::pump()
{
    while (m_socket && (m_state == State::Headers || m_state == State::Body)) {
        if (m_state == State::Body && m_body.size() >= kBodyBuffer)
            break;
        const QByteArray more = m_socket->read(16 * 1024);
        if (more.isEmpty())
            break;
        m_raw += more;
        parse();
    }
    if (m_socket && m_peerClosed && m_socket->bytesAvailable() == 0)
        peerClosed();
    Q_EMIT progressed();
}

void Inet::peerClosed()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        m_bodyEnded = true;
        releaseSocket();
    } else if (m_state == State::Body && m_bodyEnded) {
        releaseSocket();
    } else if (m_state == State::Headers || m_state == State::Connecting || m_state == State::Body) {
        fail();   // closed before the headers or the body were whole
    }
}

std::optional<QByteArray> Inet::takeLine()
{
    const qsizetype nl = m_raw.indexOf('\n');
    if (nl < 0) {
        if (m_raw.size() > kHeaderLimit)
            fail();
        return std::nullopt;
    }
    QByteArray line = m_raw.left(nl);
    m_raw.remove(0, nl + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void Inet::parse()
{
    while (m_state == State::Headers) {
        const auto line = takeLine();
        if (!line)
            return;
        if (!parseHeaderLine(*line)) {
            fail();
            return;
        }
    }
    if (m_state == State::Body)
        parseBody();
}

bool Inet::parseHeaderLine(const QByteArray &line)
{
    if (m_headerLines.isEmpty()) {
        // Status line: "HTTP/1.1 200 OK".
        if (!line.startsWith("HTTP/") || line.size() < 12 || line.at(8) != ' ')
            return false;
        m_headerLines.append(QString::fromLatin1(line));
        return true;
    }
    if (!line.isEmpty()) {
        m_headerLines.append(QString::fromLatin1(line));
        return m_headerLines.size() < 1000;
    }
    // End of the header block. An interim answer (1xx but 101) is followed by the real one.
    const QString status = m_headerLines.first().mid(9, 3);   // not yet the answer's headers
    if (status.startsWith(QLatin1Char('1')) && status != QLatin1String("101")) {
        m_headerLines.clear();
        return true;
    }
    m_headerText = m_headerLines.join(QStringLiteral("\r\n"));
    startBody();
    return true;
}

void Inet::startBody()
{
    m_state = State::Body;
    m_bodyEnded = false;
    const QString status = m_headerLines.first().mid(9, 3);
    const qint64 length = parseLong(GetHeader(QStringLiteral("Content-Length"))).value_or(-1);
    if (m_operation == QLatin1String("HEAD") || status == QLatin1String("204") || status == QLatin1String("304")) {
        m_framing = Framing::None;
        m_bodyEnded = true;
    } else if (GetHeader(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"), Qt::CaseInsensitive)) {
        m_framing = Framing::Chunked;
        m_chunkStep = ChunkStep::Size;
    } else if (length >= 0) {
        m_framing = Framing::Length;
        m_remaining = length;
        m_bodyEnded = length == 0;
    } else {
        m_framing = Framing::UntilClose;
    }
}

void Inet::parseBody()
{
    switch (m_framing) {
    case Framing::None:
        m_raw.clear();
        return;
    case Framing::UntilClose:
        m_body += m_raw;
        m_raw.clear();
        return;
    case Framing::Length: {
        const qint64 take = std::min<qint64>(m_remaining, m_raw.size());
        m_body += m_raw.left(take);
        m_remaining -= take;
        m_raw.clear();   // bytes past the announced length are not part of the body
        m_bodyEnded = m_remaining == 0;
        return;
    }
    case Framing::Chunked:
        break;
    }
    while (!m_bodyEnded) {
        if (m_chunkStep == ChunkStep::Data) {
            const qint64 take = std::min<qint64>(m_remaining, m_raw.size());
            m_body += m_raw.left(take);
            m_raw.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return;
            m_chunkStep = ChunkStep::DataEnd;
            continue;
        }
        const auto next = takeLine();
        if (!next)
            return;
        const QByteArray &line = *next;
        switch (m_chunkStep) {
        case ChunkStep::Size: {
            const qsizetype semi = line.indexOf(';');
            const QByteArray hex = (semi < 0 ? line : line.left(semi)).trimmed();
            bool ok = false;
            const qint64 size = hex.toLongLong(&ok, 16);
            if (!ok || size < 0 || hex.size() > 15) {
                fail();
                return;
            }
            m_remaining = size;
            m_chunkStep = size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::DataEnd:
            if (!line.isEmpty()) {
                fail();
                return;
            }
            m_chunkStep = ChunkStep::Size;
            break;
        case ChunkStep::Trailer:
            if (line.isEmpty())
                m_bodyEnded = true;
            break;
        case ChunkStep::Data:
            break;
        }
    }
    m_raw.clear();
}

QString Inet::GetHeader(const QString &name) const
{
    if (name.isEmpty())
        return m_headerText;
    if (m_headerText.isEmpty())
        return {};
    for (qsizetype i = 1; i < m_headerLines.size(); ++i) {
        const QString &line = m_headerLines.at(i);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

bool Inet::waitUntil(const std::function<bool()> &done, const std::function<bool()> &interrupt, bool idleTimeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (interrupt && interrupt())
            return true;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) {
            fail();
            return false;
        }
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &Inet::progressed, &loop, [&] {
            if (idleTimeout)
                clock.restart();
            loop.quit();
        });
        tick.start(static_cast<int>(std::min<qint64>(left, kTickMs)));
        loop.exec();
    }
    return true;
}

void Inet::Wait(const std::function<bool()> &interrupt)
{
    waitUntil([this] { return !StillExecuting(); }, interrupt, false);
}

std::optional<QByteArray> Inet::GetChunk(qint64 size)
{
    if (m_state == State::Idle || m_state == State::Failed)
        return std::nullopt;
    size = std::max<qint64>(size, 0);
    const bool ready = waitUntil(
        [this, size] { return m_state == State::Failed || (m_state == State::Body && (m_body.size() >= size || m_bodyEnded)); },
        {}, true);
    if (!ready || m_state != State::Body)
        return std::nullopt;
    QByteArray piece = m_body.left(size);
    m_body.remove(0, piece.size());
    if (m_socket)
        QTimer::singleShot(0, this, &Inet::pump);   // room again: read on from the socket
    return piece;
}

std::optional<QByteArray> Inet::OpenURL(const QString &url)
{
    setURL(url);
    Execute();
    Wait();
    QByteArray body;
    while (true) {
        const auto piece = GetChunk(kSocketBuffer);
        if (!piece) {
            Cancel();
            return std::nullopt;
        }
        body += *piece;
        if (BodyComplete())
            break;
    }
    Cancel();
    return body;
}

// ---------------------------------------------------------------------------------------------
// DownLoadControl

DownLoadControl::DownLoadControl(QWidget *parent) : QWidget(parent)
{
    msgBox = &forms::MsgBox;
    inputBox = defaultInputBox;
    connectedState = machineConnectedState;
    // The control has no face of its own; it keeps 480 x 480 twips (32 x 32 pixels).
    setFixedSize(32, 32);
    InitProperties();
}

DownLoadControl::~DownLoadControl() = default;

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
    m_Url = bag.value(QStringLiteral("URL"), QString()).toString();
    m_CHUNK = bag.value(QStringLiteral("CHUNK"), 1024).toInt();
    m_SaveLocation = bag.value(QStringLiteral("SaveLocation"), defaultSaveLocation()).toString();
    m_KeepType = bag.value(QStringLiteral("KeepType"), false).toBool();
    m_OnlineCheck = bag.value(QStringLiteral("OnlineCheck"), false).toBool();
    m_PromptOverwrite = bag.value(QStringLiteral("PromptOverwrite"), false).toBool();
}

QVariantMap DownLoadControl::WriteProperties() const
{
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
    return static_cast<float>(platform::Clock::now().time().msecsSinceStartOfDay() / 1000.0);
}

bool DownLoadControl::lsCheckConnection()
{
    int flags = 0;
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
    m_CCancel = true;
    Q_EMIT StatusChange(QStringLiteral("Cancelling.."));
}

void DownLoadControl::Pause(bool blnPause)
{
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
    m_CCancel = false;
    if (m_OnlineCheck) {
        if (lsCheckConnection()) {
            m_Connected = true;
        } else {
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
    if (m_I1.StillExecuting() || m_I1.Failed()) {
        probeFailed();
        return;
    }

    const QString headers = m_I1.GetHeader();
    const QString status = m_I1.StatusCode();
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
    if (m_CCancel) {
        cancelEnd();
        return;
    }
    if (headers.mid(5, 3) == QLatin1String("1.1"))
        m_ResumeSupported = true;
    m_FileExists = true;
    m_startMark = clockSeconds() - 1.0f;
    const auto size = parseLong(m_I1.GetHeader(QStringLiteral("Content-Length")));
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
        if (received + existing > kLongMax)
            return LoopEnd::Failed;
        m_received = received;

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
        if (m_FileSize == 0)
            return LoopEnd::Failed;
        const double percent = downloader::roundHalfEven(double(received + existing) / m_FileSize * 100);
        if (std::abs(percent) > double(kLongMax))
            return LoopEnd::Failed;
        Q_EMIT Percent(static_cast<int>(percent));
        Q_EMIT StatusChange(QStringLiteral("Recieving File, Inputting DATA to File."));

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
        const auto kept = downloader::lsKeepTypePath(m_Url, m_SaveLocation);
        if (!kept) {
            transferFailed();
            return;
        }
        target = *kept;
    }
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
        file.cancelWriting();
        transferFailed();
        return;
    case LoopEnd::Complete:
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
    if (!m_ResumeSupported) {
        resumeRefused();
        return;
    }
    const qint64 existing = info.size();
    if (existing > kLongMax) {
        transferFailed();
        return;
    }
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

    QFile file(m_SaveLocation);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        transferFailed();
        return;
    }
    Q_EMIT StatusChange(QStringLiteral("Opening ") + m_SaveLocation + QStringLiteral(" For DATA Input."));
    m_InDL = true;
    const LoopEnd end = transferLoop(file, pieceSize, existing);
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
