#pragma once
// The downloader's line to the console that started it: its close endpoint, found by the name the
// configuration carries. Connecting tells whether the console still runs; the close request
// carries the one-time token; the console has ended when its end of the socket closes.
// Owned by the downloader window; window thread only.

#include <QByteArray>
#include <QLocalSocket>
#include <QString>

class TConsoleLink {
public:
    // True when a console listens under name (within timeoutMs).
    bool Connect(const QString& name, int timeoutMs = 2000);
    bool Connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    // Sends the close message with the token, on the line opened again when the console has
    // closed it meanwhile; false when it could not be written.
    bool RequestClose(int message, const QByteArray& token, int timeoutMs = 2000);
    // Handles events until the console's end of the line closes or timeoutMs pass; true when it
    // closed.
    bool WaitForEnd(int timeoutMs);

private:
    QString m_name;
    QLocalSocket m_socket;
};
