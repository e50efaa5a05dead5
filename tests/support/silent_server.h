#pragma once

// A server that takes a connection and never says a word: a database server that hangs. It
// listens on a free loopback port and runs on its own thread, so it accepts while the test's
// thread is held inside a connect.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace testing_support {

class SilentServer
{
public:
    // holdMs < 0: the accepted connection stays silent until the server is destroyed; otherwise
    // it is closed after that many milliseconds, which ends the client's wait.
    explicit SilentServer(int holdMs = -1);
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    quint16 port() const { return m_port; }
    bool accepted() const { return m_accepted; }

private:
    void run(int holdMs);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_accepted{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
};

// A web server on the loopback address that answers on threads of its own, so it answers while
// the test's thread is held inside a blocking request. Each connection carries one request:
// its head goes to the answer function, whose reply is sent, then its drip (if any) piece by
// piece, and the connection is closed.
class LoopbackWeb
{
public:
    struct Reply
    {
        QByteArray bytes;          // sent at once: status line, headers, body or its start
        QByteArray drip{};         // then sent again and again (empty: nothing), every dripEveryMs ...
        int dripEveryMs = 0;
        int dripForMs = 0;         // ... for this long, or until the client goes
    };
    // Called on the server's thread with the request head (up to and with the blank line).
    using Answer = std::function<Reply(const QByteArray &head)>;

    explicit LoopbackWeb(Answer answer);
    ~LoopbackWeb();
    LoopbackWeb(const LoopbackWeb &) = delete;
    LoopbackWeb &operator=(const LoopbackWeb &) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString &path) const;
    QList<QByteArray> requests() const;
    // Stops listening: later connections are refused.
    void close();

private:
    void serve(int client);

    Answer m_answer;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closing{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_acceptor;
    struct Connection
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Connection> m_connections;   // finished ones are joined at the next accept
};

} // namespace testing_support
