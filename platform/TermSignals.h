#pragma once
// SIGTERM, SIGINT and SIGHUP (a session that logs out, a service manager that stops the
// program, Ctrl+C in a terminal) as a Qt signal in the window thread, so that the program can
// end in order instead of at once. The handler only writes the signal's number into a pipe
// (async-signal-safe); a socket notifier reads it in the thread that made the object.
// One object at a time; while it exists the three signals no longer end the process.

#include <QObject>

class QSocketNotifier;

namespace Platform {

class TTermSignals : public QObject {
    Q_OBJECT
public:
    explicit TTermSignals(QObject* parent = nullptr);
    // The signals' default actions come back.
    ~TTermSignals() override;

    bool Installed() const { return m_notifier != nullptr; }

    // "SIGTERM", "SIGINT", "SIGHUP"; the number for any other.
    static QString Name(int signo);

signals:
    void Received(int signo);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Platform
