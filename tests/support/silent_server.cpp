#include "silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testing_support {

SilentServer::SilentServer(int holdMs)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this, holdMs] { run(holdMs); });
}

SilentServer::~SilentServer()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
    ::close(m_listen);
}

void SilentServer::run(int holdMs)
{
    pollfd p{m_listen, POLLIN, 0};
    while (!m_stop) {
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        m_accepted = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (holdMs < 0)
            m_cv.wait(lock, [this] { return m_stop.load(); });
        else
            m_cv.wait_for(lock, std::chrono::milliseconds(holdMs), [this] { return m_stop.load(); });
        ::close(client);
    }
}

} // namespace testing_support
