/*
 * Turns three termination signals into emissions of Received by way of a non-blocking pipe.
 * OnSignal writes one byte per signal, the notifier sees the read end become readable, and Drain
 * emits each byte as a signal number. The descriptors are global because a signal handler gets no
 * object; g_readFd also tells a second object that the pipe is taken.
 */
#include "platform/TermSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier; -1 while no object exists.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;

void OnSignal(int signo)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        // A full pipe already holds a request; losing this byte loses nothing.
        (void)!::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TTermSignals::TTermSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    // When the pipe is taken or cannot be made, m_notifier stays null, and the destructor then
    // leaves the handlers alone.
    if (g_readFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readFd = fds[0];
    g_writeFd = fds[1];
    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TTermSignals::Drain);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
}

TTermSignals::~TTermSignals()
{
    if (!m_notifier)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
    delete m_notifier;
    const int writeFd = g_writeFd;
    // Cleared before the close, so a handler that starts later does not write to a descriptor
    // number already reused.
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

QString TTermSignals::Name(int signo)
{
    switch (signo) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(signo);
    }
}

void TTermSignals::Drain()
{
    unsigned char bytes[16];
    ssize_t n;
    // Ends when the empty pipe gives -1: 20 waiting bytes come as 16, then 4, then -1.
    while ((n = ::read(g_readFd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit Received(bytes[i]);
}

} // namespace Platform
