#pragma once

// A server that takes a connection and never says a word: a database server that hangs. It
// listens on a free loopback port and runs on its own thread, so it accepts while the test's
// thread is held inside a connect.

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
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

} // namespace testing_support
