#include "platform/http/inet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();
constexpr qint64 kSocketBuffer = 64 * 1024;   // read from the socket only this far ahead
constexpr qint64 kBodyBuffer = 256 * 1024;    // decoded body kept ahead of the reader
constexpr qint64 kHeaderLimit = 64 * 1024;    // a header block beyond this is refused
constexpr int kTickMs = 50;                   // longest stretch between two looks at a wait
} // namespace

std::optional<qint64> parseDecimal32(const QString &text)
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
    m_since.start();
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
    const qint64 length = parseDecimal32(GetHeader(QStringLiteral("Content-Length"))).value_or(-1);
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
        qint64 left = m_timeoutMs - clock.elapsed();
        if (m_deadlineMs > 0 && m_since.isValid())
            left = std::min<qint64>(left, m_deadlineMs - m_since.elapsed());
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
    m_openUrlStatus.clear();
    const int deadline = m_deadlineMs;
    m_deadlineMs = m_timeoutMs;
    setURL(url);
    Execute();
    Wait();
    m_openUrlStatus = StatusCode();
    QByteArray body;
    // An announced length beyond the limit is refused before any of the body is read.
    const std::optional<qint64> length = parseDecimal32(GetHeader(QStringLiteral("Content-Length")));
    bool ok = !Failed() && !(length && *length > OpenURLLimit);
    while (ok) {
        const auto piece = GetChunk(kSocketBuffer);
        ok = piece && body.size() + piece->size() <= OpenURLLimit;
        if (!ok)
            break;
        body += *piece;
        if (BodyComplete())
            break;
    }
    Cancel();
    m_deadlineMs = deadline;
    if (!ok)
        return std::nullopt;
    return body;
}

