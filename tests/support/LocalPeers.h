#pragma once
// Raw local stream connections for the tests of the local servers (the console's close endpoint,
// the IPC library's server): a stuck peer connects and then sends nothing, or half a message. The
// servers send a stuck peer nothing unasked, so its end turning readable means it was closed.

#include <QFile>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace LocalPeers {

// The address of the socket at path (cut to what an address holds).
inline sockaddr_un Address(const QString& path)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(), std::min(static_cast<size_t>(name.size()), sizeof addr.sun_path - 1));
    return addr;
}

// A blocking connection to the socket at path; -1 when there is none.
inline int Connect(const QString& path)
{
    const sockaddr_un addr = Address(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends all of the bytes; false once the server has closed the connection.
inline bool Send(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

inline bool Closed(int fd)
{
    pollfd p { fd, POLLIN, 0 };
    if (::poll(&p, 1, 0) != 1)
        return false;
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
}

inline int CountClosed(const std::vector<int>& fds)
{
    int closed = 0;
    for (const int fd : fds)
        closed += Closed(fd) ? 1 : 0;
    return closed;
}

// Waits in poll on the peers (a server of its own thread closing one wakes it) until pred holds
// or ms pass.
template <typename Pred>
bool WaitUntil(const std::vector<int>& fds, Pred pred, int ms = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> polled;
        for (const int fd : fds)
            if (!Closed(fd))
                polled.push_back({ fd, POLLIN, 0 });
        ::poll(polled.data(), polled.size(), 50);
    }
    return pred();
}

inline void CloseAll(const std::vector<int>& fds)
{
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

} // namespace LocalPeers
