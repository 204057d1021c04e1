/*
 * Starts a Python SMTP server as a child process and reads back what it has recorded. Two pipes
 * tie them together: the child's first output line brings the port, and closing its input asks it
 * to end. Results come through files instead, one JSON object per line: accepted mails in the main
 * file, AUTH and MAIL commands in two files beside it. Each query reads its file afresh, so a test
 * can poll while the server works.
 */
#include "tests/notify/SmtpTestServer.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// fork and exec of args[0] with the given standard input and output (-1: inherited).
pid_t Spawn(const QStringList& args, int in, int out)
{
    // The arguments are built before the fork, leaving the child only dup2, execv and _exit, which
    // are allowed even when the parent has other threads.
    std::vector<QByteArray> argBytes;
    for (const QString& a : args)
        argBytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (in >= 0)
            ::dup2(in, 0);
        if (out >= 0)
            ::dup2(out, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

QString CertDir()
{
    // Made once per process at the first call and then shared by all servers. The wait for openssl
    // ensures that it has finished before a path is handed out.
    static const QString dir = [] {
        const QString d = TestEnv::freshDir("smtp-cert");
        const pid_t pid = Spawn({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      d + "key.pem", "-out", d + "cert.pem"}, -1, -1);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        return d;
    }();
    return dir;
}

std::vector<QJsonObject> ReadLines(const QString& path)
{
    // A file that cannot be opened, such as one not yet written, gives an empty list.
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
    // Numbers the servers of this process, so each writes to its own folder: smtp-1, smtp-2 and so
    // on.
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
    args.prepend("/usr/bin/python3");
    // Close-on-exec keeps these ends out of later children; a second server holding the first
    // one's input open would stop it from seeing the end. The copies dup2 makes on 0 and 1 do
    // survive the exec.
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        return;
    // The parent then closes the child's ends. Were the write end left open here, the read below
    // would never see end of file if the child died before printing.
    m_pid = Spawn(args, toChild[0], fromChild[1]);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_stdin = toChild[1];
    if (m_pid < 0) {
        ::close(fromChild[0]);
        return;
    }
    // The first line the server prints says where it listens.
    QByteArray line;
    // Stops at the line feed or at end of file. "READY 8025" gives port 8025; any other line
    // leaves the port 0, which Started reports as false.
    char c = 0;
    while (::read(fromChild[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fromChild[0]);
    if (line.startsWith("READY "))
        m_port = line.mid(6).trimmed().toInt();
}

TSmtpTestServer::~TSmtpTestServer()
{
    // Must come before the wait, since the closed input is what tells the server to end.
    if (m_stdin >= 0)
        ::close(m_stdin);
    if (m_pid > 0) {
        // A server that does not end within 10 s of its input closing is killed.
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            ::usleep(50'000);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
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
    // Counts transfers begun, whether or not the message was accepted later.
    return static_cast<int>(ReadLines(m_out + ".mail").size());
}

int ClosedLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket
    // never listens and is closed before the return, so a connection to that port is refused.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
