/*
 * Runs two loopback test servers on plain POSIX sockets, each bound to a port the system picks and
 * served from threads of its own. SilentServer's single thread accepts a connection and holds it
 * open without writing until holdMs pass or the server is destroyed. The destructor ends the hold
 * through the mutex and condition variable. LoopbackWeb's acceptor thread gives each connection
 * its own thread, which reads the request head, records it, then sends the answer's reply and
 * drip. close() stops accepting, and the destructor then joins every serving thread.
 */
#include "silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sys/types.h>

namespace testing_support {

SilentServer::SilentServer(int holdMs)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname reads the chosen one back.
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The thread starts only after m_port is set, so port() is valid as soon as construction
    // returns.
    m_thread = std::thread([this, holdMs] { run(holdMs); });
}

SilentServer::~SilentServer()
{
    {
        // m_stop is set under the mutex, so run() either sees it before waiting or is woken by the
        // notify that follows.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    // The thread is joined before the listening socket is closed, so its poll never uses a closed
    // descriptor.
    m_thread.join();
    ::close(m_listen);
}

void SilentServer::run(int holdMs)
{
    pollfd p{m_listen, POLLIN, 0};
    while (!m_stop) {
        // The 50 ms timeout is how often m_stop is checked while nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        // Set before the hold, so accepted() is already true while the client is still waiting.
        m_accepted = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        // While one client is held, no further accept happens; later clients wait in the backlog
        // of 4.
        if (holdMs < 0)
            m_cv.wait(lock, [this] { return m_stop.load(); });
        else
            m_cv.wait_for(lock, std::chrono::milliseconds(holdMs), [this] { return m_stop.load(); });
        ::close(client);
    }
}

// The zeroed address leaves port 0, so the system chooses it; SO_REUSEADDR is set before bind.
LoopbackWeb::LoopbackWeb(Answer answer) : m_answer(std::move(answer))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] {
        pollfd p{m_listen, POLLIN, 0};
        // Checks every 20 ms whether the server is stopping or closing.
        while (!m_stop && !m_closing) {
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            // The same mutex guards m_connections and m_requests.
            const std::lock_guard<std::mutex> lock(m_mutex);
            // A server under load takes thousands of connections: their threads do not pile up.
            for (auto it = m_connections.begin(); it != m_connections.end();) {
                if (it->done) {
                    it->thread.join();
                    it = m_connections.erase(it);
                } else {
                    ++it;
                }
            }
            // std::list keeps each Connection at a fixed address, so the reference its thread
            // captures stays valid while other entries are erased.
            Connection &c = m_connections.emplace_back();
            c.thread = std::thread([this, client, &c] {
                serve(client);
                // Once serve returns, the entry is marked finished, and the next accept joins and
                // removes it.
                c.done = true;
            });
        }
    });
}

LoopbackWeb::~LoopbackWeb()
{
    // close() first joins the acceptor, so no connection is added while the loop below joins.
    // m_stop then makes serving threads leave their read or drip loops.
    close();
    m_stop = true;
    for (Connection &c : m_connections)
        c.thread.join();
}

QString LoopbackWeb::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QList<QByteArray> LoopbackWeb::requests() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackWeb::close()
{
    // After the first call the acceptor is no longer joinable, so calling close() again, for
    // example from the destructor, does nothing.
    if (!m_acceptor.joinable())
        return;
    m_closing = true;
    m_acceptor.join();
    ::close(m_listen);
    m_listen = -1;
}

void LoopbackWeb::serve(int client)
{
    using Clock = std::chrono::steady_clock;
    // Repeats send until every byte has gone and returns false once the peer is gone. MSG_NOSIGNAL
    // turns a closed peer into an error instead of SIGPIPE.
    const auto sendAll = [client](const QByteArray &bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(client, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    };
    QByteArray head;
    pollfd p{client, POLLIN, 0};
    // Reads until the blank line arrives, the peer closes or errs, or the server stops.
    while (!m_stop && !head.contains("\r\n\r\n")) {
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    // Nothing is answered when the head never completed. In every case the write side is then shut
    // down and the socket closed, which ends the client's read.
    if (head.contains("\r\n\r\n")) {
        // Any bytes after the blank line are dropped. For "GET / HTTP/1.1\r\n\r\nxyz" the blank
        // line starts at index 14, so the first 18 bytes are kept.
        head = head.left(head.indexOf("\r\n\r\n") + 4);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.append(head);
        }
        const Reply reply = m_answer(head);
        bool open = sendAll(reply.bytes);
        // With dripEveryMs 100 and dripForMs 1000 the drip goes out about ten times. A zero
        // interval sleeps 1 ms, and an empty drip just keeps the connection open that long.
        const auto end = Clock::now() + std::chrono::milliseconds(reply.dripForMs);
        while (open && !m_stop && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(reply.dripEveryMs, 1)));
            if (!reply.drip.isEmpty())
                open = sendAll(reply.drip);
        }
    }
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

} // namespace testing_support
