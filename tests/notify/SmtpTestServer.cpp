#include "tests/notify/SmtpTestServer.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString CertDir()
{
    static const QString dir = [] {
        const QString d = TestEnv::freshDir("smtp-cert");
        QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      d + "key.pem", "-out", d + "cert.pem"});
        return d;
    }();
    return dir;
}

std::vector<QJsonObject> ReadLines(const QString& path)
{
    std::vector<QJsonObject> result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            result.push_back(QJsonDocument::fromJson(line).object());
    return result;
}

} // namespace

QString TSmtpTestServer::CertFile()
{
    return CertDir() + "cert.pem";
}

TSmtpTestServer::TSmtpTestServer(Options options)
{
    static int serial = 0;
    m_out = TestEnv::freshDir(QString("smtp-%1").arg(++serial)) + "mails.jsonl";
    QStringList args{QString(ORVANTA_SOURCE_DIR) + "/tests/notify/smtp_sink.py", "--out", m_out};
    if (options.Tls)
        args << "--cert" << CertFile() << "--key" << CertDir() + "key.pem";
    if (!options.User.isEmpty())
        args << "--user" << options.User << "--password" << options.Password;
    if (options.DelaySeconds > 0)
        args << "--delay" << QString::number(options.DelaySeconds);
    if (!options.RejectRcpt.isEmpty())
        args << "--reject-rcpt" << options.RejectRcpt;
    if (options.ImplicitTls)
        args << "--implicit-tls";
    // Debian's interpreter, which has the aiosmtpd package.
    m_process.start("/usr/bin/python3", args);
    if (!m_process.waitForStarted(10000))
        return;
    while (m_process.waitForReadyRead(20000)) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("READY ")) {
            m_port = line.mid(6).toInt();
            break;
        }
    }
}

TSmtpTestServer::~TSmtpTestServer()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::vector<TSmtpTestServer::Mail> TSmtpTestServer::Mails() const
{
    std::vector<Mail> mails;
    for (const QJsonObject& o : ReadLines(m_out)) {
        Mail mail;
        mail.From = o["from"].toString();
        for (const QJsonValue& r : o["rcpt"].toArray())
            mail.Rcpt << r.toString();
        mail.Data = o["data"].toString();
        mail.Tls = o["tls"].toBool();
        mail.Login = o["login"].toString();
        mails.push_back(mail);
    }
    return mails;
}

std::vector<bool> TSmtpTestServer::AuthAttempts() const
{
    std::vector<bool> result;
    for (const QJsonObject& o : ReadLines(m_out + ".auth"))
        result.push_back(o["tls"].toBool());
    return result;
}

int TSmtpTestServer::MailCommands() const
{
    return static_cast<int>(ReadLines(m_out + ".mail").size());
}

int ClosedLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
