#pragma once
// A real SMTP server for the tests: smtp_sink.py (aiosmtpd) on 127.0.0.1 with STARTTLS under a
// certificate made for this test run with the openssl tool, optional AUTH for one user, an
// optional delay before it accepts a message and an optional receiver it rejects. Owned by the
// test; the destructor ends the server.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

class TSmtpTestServer {
public:
    struct Options {
        bool Tls = true;
        QString User;
        QString Password;
        double DelaySeconds = 0;
        QString RejectRcpt;
        bool ImplicitTls = false;
    };
    struct Mail {
        QString From;
        QStringList Rcpt;
        QString Data;
        bool Tls = false;
        QString Login;
    };

    explicit TSmtpTestServer(Options options);
    ~TSmtpTestServer();

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }

    // Every message accepted so far, in order.
    std::vector<Mail> Mails() const;
    // AUTH commands the server was given, each with whether TLS was on.
    std::vector<bool> AuthAttempts() const;
    // MAIL FROM commands so far: a transfer has begun.
    int MailCommands() const;

    // The self-signed certificate the server presents (also the authority that trusts it).
    static QString CertFile();

private:
    // Started with fork and exec rather than QProcess: the thread checker follows a fork, not
    // the clone that QProcess uses.
    pid_t m_pid = -1;
    int m_stdin = -1; // closing it ends the server
    QString m_out;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedLocalPort();
