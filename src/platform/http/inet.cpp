#include "platform/http/inet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <limits>

namespace {
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();
constexpr qint64 kBodyBuffer = 256 * 1024;    // body read ahead of the reader, at most
constexpr qint64 kTextPiece = 64 * 1024;      // OpenURL reads its text in pieces of this size
constexpr int kRedirects = 10;                // redirects followed before the request fails
constexpr int kTickMs = 50;                   // longest stretch between two looks at a wait
constexpr int kPumpMs = 100;                  // the wait pump's period while OpenURL blocks

std::atomic<Inet::WaitPump> g_waitPump{nullptr};

// A failure of the transfer itself. Qt Network also reports an answer's error status (404,
// 500, ...) as an error of the reply; such an answer is still an answer, with its headers and
// body, and the status tells the caller what it is.
bool isTransportError(QNetworkReply::NetworkError e)
{
    if (e == QNetworkReply::NoError)
        return false;
    return int(e) < 200 || e == QNetworkReply::ProtocolUnknownError || e == QNetworkReply::ProtocolFailure;
}

// Runs work on a thread of its own while this thread runs the wait pump every tenth of a second.
void runOffThread(const std::function<void()> &work)
{
    const Inet::WaitPump pump = g_waitPump.load();
    if (pump)
        pump();   // the screen is drawn as it stands before the wait begins
    QThread *worker = QThread::create(work);
    worker->start();
    while (!worker->wait(QDeadlineTimer(kPumpMs)))
        if (pump)
            pump();
    delete worker;
}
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

Inet::Inet(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this)) {}

Inet::~Inet()
{
    Cancel();
}

void Inet::setWaitPump(WaitPump pump)
{
    g_waitPump = pump;
}

void Inet::Cancel()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
    m_headers = false;
    m_failed = false;
    m_body.clear();
    m_received = 0;
}

void Inet::fail(bool timedOut)
{
    Cancel();
    m_failed = true;
    m_timedOut = m_timedOut || timedOut;
    Q_EMIT progressed();
}

void Inet::Execute(const QString &operation, const QString &requestHeaders)
{
    Cancel();
    m_timedOut = false;
    const QUrl url(m_url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        m_failed = true;
        return;
    }

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", QCoreApplication::applicationName().toUtf8());
    request.setRawHeader("Accept", "*/*");
    // The body as the server holds it, so Content-Length is the size of the file written.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kRedirects);
    // HTTP/1.1 also over TLS: the status line keeps its meaning (and the resume its rule).
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (QByteArray line : requestHeaders.toLatin1().split('\n')) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.setRawHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }

    m_since.start();
    const QByteArray verb = operation.toUpper().toLatin1();
    if (verb == "GET")
        m_reply = m_nam->get(request);
    else if (verb == "HEAD")
        m_reply = m_nam->head(request);
    else
        m_reply = m_nam->sendCustomRequest(request, verb);
    QNetworkReply *reply = m_reply;
    reply->setReadBufferSize(kBodyBuffer);

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        // A redirect is followed: its headers are not those of the answer.
        const int code = status.toInt();
        if (code >= 300 && code < 400 && reply->hasRawHeader("Location"))
            return;
        m_headers = true;
        Q_EMIT progressed();
    });
    connect(reply, &QNetworkReply::readyRead, this, &Inet::progressed);
    connect(reply, &QNetworkReply::downloadProgress, this, &Inet::progressed);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (!isTransportError(reply->error()))
            m_headers = true;   // the last answer, whatever its status
        Q_EMIT progressed();
    });
}

bool Inet::transportFailed() const
{
    return m_reply && m_reply->isFinished() && isTransportError(m_reply->error());
}

bool Inet::bodyBroken() const
{
    if (transportFailed())
        return true;
    // Qt Network takes a chunked body cut off by the close for a whole one; where the answer
    // also announced its length, a body that ended short of it is known to be cut off.
    if (!m_reply || !m_reply->isFinished() || m_reply->bytesAvailable() > 0)
        return false;
    if (!GetHeader(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"), Qt::CaseInsensitive))
        return false;
    const std::optional<qint64> length = parseDecimal32(GetHeader(QStringLiteral("Content-Length")));
    return length && m_received < *length;
}

void Inet::drain(qint64 want)
{
    // The reply's buffer is emptied whole each time: Qt Network reads on from the connection
    // into a bounded buffer only once the reader has emptied it.
    while (m_reply && m_headers && m_body.size() < std::max(want, kBodyBuffer) && m_reply->bytesAvailable() > 0) {
        const QByteArray more = m_reply->read(m_reply->bytesAvailable());
        m_received += more.size();
        m_body += more;
    }
}

bool Inet::Failed() const
{
    // A body that breaks off after the headers fails the transfer (GetChunk), not the request.
    return m_failed || (transportFailed() && !m_headers);
}

bool Inet::StillExecuting() const
{
    return m_reply && !m_headers && !Failed();
}

bool Inet::BodyComplete() const
{
    if (!m_reply || !m_headers || !m_body.isEmpty() || bodyBroken())
        return false;
    if (m_reply->isFinished())
        return m_reply->bytesAvailable() == 0;
    // A body framed by its length is whole with its last byte, before the reply says it has
    // finished.
    if (GetHeader(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"), Qt::CaseInsensitive))
        return false;
    const std::optional<qint64> length = parseDecimal32(GetHeader(QStringLiteral("Content-Length")));
    return length && m_received >= *length && m_reply->operation() != QNetworkAccessManager::HeadOperation;
}

QString Inet::StatusCode() const
{
    if (!m_reply || !m_headers)
        return {};
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? QString::number(status.toInt()) : QString();
}

QString Inet::GetHeader(const QString &name) const
{
    if (!m_reply || !m_headers)
        return {};
    if (!name.isEmpty())
        return QString::fromLatin1(m_reply->rawHeader(name.toLatin1())).trimmed();
    QStringList lines{QStringLiteral("HTTP/1.1 ") + StatusCode() + QLatin1Char(' ')
                      + m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
    const auto pairs = m_reply->rawHeaderPairs();
    for (const auto &p : pairs)
        lines << QString::fromLatin1(p.first) + QStringLiteral(": ") + QString::fromLatin1(p.second);
    return lines.join(QStringLiteral("\r\n"));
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
            fail(true);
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
    if (!m_reply || Failed() || bodyBroken())
        return std::nullopt;
    size = std::max<qint64>(size, 0);
    const bool ready = waitUntil(
        [this, size] {
            drain(size);
            return !m_reply || Failed() || (m_headers && (m_body.size() >= size || (m_reply->isFinished() && m_reply->bytesAvailable() == 0)));
        },
        {}, true);
    if (!ready || !m_reply || Failed() || !m_headers || bodyBroken())
        return std::nullopt;
    QByteArray piece = m_body.left(size);
    m_body.remove(0, piece.size());
    return piece;
}

std::optional<QByteArray> Inet::OpenURL(const QString &url, qint64 limit)
{
    m_openUrlStatus.clear();
    const int timeout = m_timeoutMs;
    std::optional<QByteArray> result;
    QString status;
    runOffThread([&] {
        Inet inet;
        inet.setTimeoutMs(timeout);
        inet.setDeadlineMs(timeout);   // the whole answer within one time-out
        inet.setURL(url);
        inet.Execute();
        inet.Wait();
        status = inet.StatusCode();
        // An announced length beyond the limit is refused before any of the body is read.
        const std::optional<qint64> length = parseDecimal32(inet.GetHeader(QStringLiteral("Content-Length")));
        bool ok = !inet.Failed() && !(length && *length > limit);
        QByteArray body;
        while (ok) {
            const auto piece = inet.GetChunk(std::min(kTextPiece, limit + 1));
            ok = piece && body.size() + piece->size() <= limit;
            if (!ok)
                break;
            body += *piece;
            if (inet.BodyComplete())
                break;
        }
        inet.Cancel();
        if (ok)
            result = body;
    });
    m_openUrlStatus = status;
    return result;
}
