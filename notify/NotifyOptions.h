#pragma once
// Transfer limits of the mail and SMS threads, fixed when a thread is made.

#include <QString>

struct TNotifyOptions {
    int TimeoutSeconds = 30; // connect and whole transfer, per mail and per SMS request
    QString CaFile;          // trusted authorities for the mail server's TLS; empty: TrustedCaBundle()
};
