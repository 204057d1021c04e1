#include "DynSimpleIpc.h"

#include "ipc/IpcFraming.h"
#include "platform/LimitNotice.h"
#include "platform/RuntimeDir.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A message on the wire is framed as IpcFraming.h says. The server answers every message with
// one acknowledgement byte once its message routine has returned, so a sent text is known to
// have arrived.
namespace {

using IpcFraming::MaxMessage;
constexpr unsigned char Ack = 0x06;
constexpr int SendTimeoutMs = 2000;
constexpr int LibVersion = 0x0100;
constexpr int AcceptBackoffMs = 200;

bool PlainName(const char* name)
{
    if (!name || !*name)
        return false;
    size_t n = 0;
    for (const char* p = name; *p; ++p, ++n) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        if (!ok || n >= 64)
            return false;
    }
    return name[0] != '.';
}

// The socket lives in the user's runtime folder, which only the user can enter; without one,
// in the temporary folder, where the peer check below still keeps other users out. The folder
// follows the console's rule, so that both look in the same place.
std::string SocketPath(const char* name)
{
    return Platform::RuntimeDirectoryPath() + "dynsimpleipc-" + name;
}

bool FillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Waits for fd to be ready for the events, at most timeoutMs; false on time-out or hang-up.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p { fd, events, 0 };
    for (;;) {
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        return r == 1 && (p.revents & events);
    }
}

bool WriteAll(int fd, const void* data, size_t size, int timeoutMs)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL: a peer that went away gives an error, never SIGPIPE.
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Client {
    std::mutex lock;
    int fd = -1;
};

struct Connection {
    int fd = -1;
    std::vector<char> buffer; // the unfinished message
    int64_t lastActiveMs = 0; // when it was accepted or last sent something
    bool dropped = false;
};

// A stuck or runaway local program must not exhaust the server's process: it keeps a limited
// number of connections and of bytes in unfinished messages, and drops a message that stays
// unfinished. A connection between messages may rest as long as it likes: the console's map link
// is quiet while no agent is due. Where a limit needs room, the least recently active connection
// goes, so a peer that is still talking keeps its place.
constexpr size_t MaxConnections = 16;
// Four messages of the longest kind; the console's geodata messages are a few KiB.
constexpr size_t MaxHeldBytes = 4 * (4 + static_cast<size_t>(MaxMessage));
// A client gives a message up after SendTimeoutMs without progress; what is left of it after
// that never completes.
constexpr int64_t UnfinishedIdleMs = 5000;

struct Server {
    std::mutex lock; // guards the routines and the state below
    TIpcMsgProc proc = nullptr;
    TIpcMsgProcExt procExt = nullptr;
    void* user = nullptr;
    int listenFd = -1;
    int wake[2] = { -1, -1 };
    std::string path;
    std::thread thread;
    std::atomic<bool> stop { false };

    // The server thread's own.
    std::vector<Connection> conns;
    size_t held = 0; // bytes in every connection's buffer
    Platform::TLimitNotice connectionsNotice, bytesNotice, framingNotice, idleNotice;

    void Deliver(const std::string& text)
    {
        std::lock_guard g(lock);
        if (proc)
            proc(text.c_str());
        if (procExt)
            procExt(user, text.c_str());
    }

    // One line on stderr, at most one a minute for each limit.
    template <typename... Args>
    void Say(Platform::TLimitNotice& notice, const char* format, Args... args)
    {
        if (!notice.Due(NowMs()))
            return;
        char what[256];
        std::snprintf(what, sizeof what, format, args...);
        std::fprintf(stderr, "dynsimpleipc: server %s %s\n", path.c_str(), what);
    }

    void Drop(Connection& c)
    {
        close(c.fd);
        held -= c.buffer.size();
        std::vector<char>().swap(c.buffer);
        c.dropped = true;
    }

    // The live connection (other than spared) that has been quiet the longest; with heldOnly,
    // only one that holds bytes. Null when there is none.
    Connection* LeastRecentlyActive(const Connection* spared, bool heldOnly)
    {
        Connection* oldest = nullptr;
        for (Connection& c : conns)
            if (!c.dropped && &c != spared && (!heldOnly || !c.buffer.empty())
                && (!oldest || c.lastActiveMs < oldest->lastActiveMs))
                oldest = &c;
        return oldest;
    }

    // Takes whole messages out of the connection's buffer; false when the peer broke the framing.
    bool Drain(Connection& c)
    {
        std::string text;
        for (;;) {
            const size_t before = c.buffer.size();
            const IpcFraming::TTake took = IpcFraming::TakeMessage(c.buffer, text);
            held -= before - c.buffer.size();
            if (took == IpcFraming::TTake::Broken)
                Say(framingNotice, "dropped a connection whose message was longer than %u bytes or held a NUL",
                    static_cast<unsigned>(MaxMessage));
            if (took != IpcFraming::TTake::Message)
                return took == IpcFraming::TTake::NeedMore;
            Deliver(text);
            if (!WriteAll(c.fd, &Ack, 1, SendTimeoutMs))
                return false;
        }
    }

    void Receive(Connection& c)
    {
        char chunk[4096];
        const ssize_t n = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            Drop(c);
            return;
        }
        c.lastActiveMs = NowMs();
        const auto size = static_cast<size_t>(n);
        while (held + size > MaxHeldBytes) {
            Connection* oldest = LeastRecentlyActive(&c, true);
            if (!oldest)
                break;
            Say(bytesNotice, "holds %zu bytes of unfinished messages, the most it keeps: the least recently "
                             "active senders are dropped", held);
            Drop(*oldest);
        }
        c.buffer.insert(c.buffer.end(), chunk, chunk + n);
        held += size;
        if (!Drain(c)) {
            Drop(c);
            return;
        }
        // Room for the whole message at once: grown by doubling, a buffer would take up to twice
        // the bytes it holds.
        if (c.buffer.size() >= 4)
            c.buffer.reserve(4 + static_cast<size_t>(IpcFraming::AnnouncedLength(c.buffer)) + sizeof chunk);
    }

    // After a round of reading: a connection whose unfinished message had nothing more waiting.
    void DropIdle()
    {
        const int64_t now = NowMs();
        for (Connection& c : conns)
            if (!c.dropped && !c.buffer.empty() && now - c.lastActiveMs >= UnfinishedIdleMs) {
                Say(idleNotice, "dropped a connection whose message stayed unfinished for %d ms",
                    static_cast<int>(UnfinishedIdleMs));
                Drop(c);
            }
    }

    // How long poll may wait: until the first unfinished message is due to be dropped, or the
    // accept pause ends; -1 for neither.
    int PollTimeoutMs(int64_t pauseLeftMs) const
    {
        int64_t wait = pauseLeftMs > 0 ? pauseLeftMs : -1;
        const int64_t now = NowMs();
        for (const Connection& c : conns)
            if (!c.buffer.empty()) {
                const int64_t left = std::max<int64_t>(0, c.lastActiveMs + UnfinishedIdleMs - now);
                wait = wait < 0 ? left : std::min(wait, left);
            }
        return static_cast<int>(wait);
    }

    // A waiting connection that cannot be accepted for lack of descriptors or memory keeps the
    // listening socket readable: polling it again at once would spin. The server leaves it alone
    // for a while and says so once, until an accept succeeds again.
    void AcceptOne(int64_t& pausedUntilMs, bool& reported)
    {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            reported = false;
            if (!SameUser(fd)) {
                close(fd);
                return;
            }
            if (conns.size() >= MaxConnections) {
                Say(connectionsNotice, "is at its limit of %zu connections: the least recently active ones are "
                                       "closed to take new ones", MaxConnections);
                if (Connection* oldest = LeastRecentlyActive(nullptr, false))
                    Drop(*oldest);
            }
            conns.push_back({ fd, {}, NowMs(), false });
            return;
        }
        const int error = errno;
        if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM)
            return;
        pausedUntilMs = NowMs() + AcceptBackoffMs;
        if (!reported) {
            reported = true;
            std::fprintf(stderr, "dynsimpleipc: server %s cannot accept a connection (%s); it tries again every %d ms\n",
                path.c_str(), std::strerror(error), AcceptBackoffMs);
        }
    }

    static int64_t NowMs()
    {
        timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    void Run()
    {
        int64_t pausedUntilMs = 0;
        bool reported = false;
        while (!stop.load()) {
            const int64_t pauseLeft = pausedUntilMs - NowMs();
            std::vector<pollfd> fds;
            fds.push_back({ wake[0], POLLIN, 0 });
            fds.push_back({ listenFd, static_cast<short>(pauseLeft > 0 ? 0 : POLLIN), 0 });
            for (const Connection& c : conns)
                fds.push_back({ c.fd, POLLIN, 0 });
            if (poll(fds.data(), fds.size(), PollTimeoutMs(pauseLeft)) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[0].revents)
                break;
            // Only the connections that were polled have an entry in fds; one accepted below
            // waits for the next round. Dropped connections leave the list only after the round,
            // so that the entries keep their places.
            const size_t polled = conns.size();
            if (fds[1].revents & POLLIN)
                AcceptOne(pausedUntilMs, reported);
            for (size_t i = 0; i < polled; ++i)
                if (fds[2 + i].revents && !conns[i].dropped)
                    Receive(conns[i]);
            DropIdle();
            std::erase_if(conns, [](const Connection& c) { return c.dropped; });
        }
        for (const Connection& c : conns)
            close(c.fd);
        conns.clear();
    }
};

int ConnectTo(const std::string& path, int& result)
{
    sockaddr_un addr {};
    if (!FillAddress(path, addr)) {
        result = IPC_ERR_ARGUMENT;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result = IPC_ERR_SOCKET;
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        result = IPC_ERR_CONNECT;
        return -1;
    }
    result = 0;
    return fd;
}

} // namespace

extern "C" {

int sIpcCreateServer(TIpcHandle* handle)
{
    if (!handle)
        return IPC_ERR_ARGUMENT;
    *handle = new Server;
    return 0;
}

int sIpcStartServer(TIpcHandle handle, const char* name)
{
    auto* s = static_cast<Server*>(handle);
    if (!s || !PlainName(name))
        return IPC_ERR_ARGUMENT;
    if (s->listenFd >= 0)
        return IPC_ERR_RUNNING;
    const std::string path = SocketPath(name);
    sockaddr_un addr {};
    if (!FillAddress(path, addr))
        return IPC_ERR_ARGUMENT;
    // A socket file whose server is gone is left over from a crash: replace it. One that answers
    // belongs to a running server of that name.
    int probe = 0;
    const int other = ConnectTo(path, probe);
    if (other >= 0) {
        close(other);
        return IPC_ERR_RUNNING;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return IPC_ERR_RUNNING;
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return IPC_ERR_SOCKET;
    const mode_t old = umask(0077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(fd, 8) != 0 || pipe2(s->wake, O_CLOEXEC) != 0) {
        close(fd);
        return IPC_ERR_SOCKET;
    }
    s->listenFd = fd;
    s->path = path;
    try {
        s->thread = std::thread([s] { s->Run(); });
    } catch (...) {
        return IPC_ERR_SOCKET;
    }
    return 0;
}

int sIpcFreeServer(TIpcHandle handle)
{
    auto* s = static_cast<Server*>(handle);
    if (!s)
        return IPC_ERR_ARGUMENT;
    s->stop = true;
    if (s->wake[1] >= 0) {
        const char b = 1;
        (void)!write(s->wake[1], &b, 1);
    }
    if (s->thread.joinable())
        s->thread.join();
    if (s->listenFd >= 0) {
        close(s->listenFd);
        unlink(s->path.c_str());
    }
    for (int fd : s->wake)
        if (fd >= 0)
            close(fd);
    delete s;
    return 0;
}

int sIpcExecOnMsg(TIpcHandle handle, TIpcMsgProc proc)
{
    auto* s = static_cast<Server*>(handle);
    if (!s)
        return IPC_ERR_ARGUMENT;
    std::lock_guard g(s->lock);
    s->proc = proc;
    return 0;
}

int sIpcExecOnMsgExt(TIpcHandle handle, TIpcMsgProcExt proc, void* user)
{
    auto* s = static_cast<Server*>(handle);
    if (!s)
        return IPC_ERR_ARGUMENT;
    std::lock_guard g(s->lock);
    s->procExt = proc;
    s->user = user;
    return 0;
}

int sIpcCreateClient(TIpcHandle* handle)
{
    if (!handle)
        return IPC_ERR_ARGUMENT;
    *handle = new Client;
    return 0;
}

int sIpcFreeClient(TIpcHandle handle)
{
    auto* c = static_cast<Client*>(handle);
    if (!c)
        return IPC_ERR_ARGUMENT;
    if (c->fd >= 0)
        close(c->fd);
    delete c;
    return 0;
}

int sIpcStartClient(TIpcHandle handle, const char* serverName)
{
    auto* c = static_cast<Client*>(handle);
    if (!c || !PlainName(serverName))
        return IPC_ERR_ARGUMENT;
    std::lock_guard g(c->lock);
    if (c->fd >= 0)
        return IPC_ERR_RUNNING;
    int result = 0;
    const int fd = ConnectTo(SocketPath(serverName), result);
    if (fd < 0)
        return result;
    if (!SameUser(fd)) {
        close(fd);
        return IPC_ERR_PEER;
    }
    c->fd = fd;
    return 0;
}

int sIpcSendStringMsg(TIpcHandle handle, const char* msg)
{
    auto* c = static_cast<Client*>(handle);
    if (!c || !msg)
        return IPC_ERR_ARGUMENT;
    std::lock_guard g(c->lock);
    if (c->fd < 0)
        return IPC_ERR_CONNECT;
    const size_t len = std::strlen(msg);
    if (len > MaxMessage)
        return IPC_ERR_TOO_LONG;
    const std::string frame = IpcFraming::Frame(std::string(msg, len));
    if (!WriteAll(c->fd, frame.data(), frame.size(), SendTimeoutMs))
        return IPC_ERR_SEND;
    unsigned char ack = 0;
    if (!WaitFor(c->fd, POLLIN, SendTimeoutMs))
        return IPC_ERR_SEND;
    const ssize_t n = recv(c->fd, &ack, 1, MSG_DONTWAIT);
    return (n == 1 && ack == Ack) ? 0 : IPC_ERR_SEND;
}

int sIpcServerRunning(TIpcHandle handle)
{
    auto* c = static_cast<Client*>(handle);
    if (!c)
        return 0;
    std::lock_guard g(c->lock);
    if (c->fd < 0)
        return 0;
    pollfd p { c->fd, POLLIN, 0 };
    if (poll(&p, 1, 0) < 0)
        return 0;
    if (p.revents & (POLLHUP | POLLERR))
        return 0;
    if (p.revents & POLLIN) {
        // The server sends nothing unasked: readable means it has closed the link.
        char b;
        const ssize_t n = recv(c->fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n <= 0)
            return 0;
    }
    return 1;
}

int sIpcLibVersion(void)
{
    return LibVersion;
}

} // extern "C"
