#pragma once
// Sends one mail over SMTP through the one transfer (net/Transfer.h): one connection, MAIL FROM,
// one RCPT TO, DATA, QUIT. With a user name the login is required to run over TLS (STARTTLS, or
// implicit TLS) with the server's certificate and name checked, so the password never goes in
// clear; without one the mail goes unauthenticated as the relay takes it. Every transfer has a
// connect and a total time-out, and a stop request ends it. Safe from any thread; the mail
// thread and the settings dialog's test mail both send through SendMail.

#include "notify/MailMessage.h"

#include <QString>

#include <stop_token>

struct TSmtpSettings;

struct TSmtpAccount {
    QString Host;
    int Port = 25;
    QString User; // empty: no login
    QString Password;
    bool ImplicitTls = false; // TLS from the first byte (smtps) instead of STARTTLS
    int TimeoutSeconds = 30;
    QString CaFile; // trusted authorities; empty: TrustedCaBundle() (SSL_CERT_FILE, else the system's)
};

struct TMailResult {
    bool Ok = false;
    QString Error; // why not; never holds the password
};

// Host, port, user and password of the [SMTP] settings, implicit TLS on port 465 (the port that
// speaks only TLS); time-out and authorities at their defaults.
TSmtpAccount SmtpAccountFrom(const TSmtpSettings& settings);

TMailResult SendMail(const TSmtpAccount& account, const TMailMessage& message, std::stop_token stop = {});
