// The mail thread against a real SMTP server on 127.0.0.1: one transfer per receiver, the right
// envelope, headers and body, login only over verified TLS, and failures logged without losing
// the other mails.
#include "notify/NotifyMsgThread.h"

#include "common/Settings.h"
#include "notify/SmtpMailer.h"

#include "tests/model/ModelTestSupport.h"
#include "tests/notify/NotifyTestSupport.h"
#include "tests/notify/SmtpTestServer.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr char kUser[] = "noc";
// Distinctive enough that a search of the log finds it only if the password itself was written
// there.
constexpr char kPassword[] = "pw-Xq7!secret";

// Sets the TLS and login options only; the others, such as the delay, keep their defaults until a
// test changes them.
TSmtpTestServer::Options Opts(bool tls, const QString& user = {}, const QString& password = {})
{
    TSmtpTestServer::Options options;
    options.Tls = tls;
    options.User = user;
    options.Password = password;
    return options;
}

// Splits the part before the first blank line. Folded headers are not joined, so a continuation is
// a line of its own.
QStringList HeaderLines(const QString& data)
{
    const QString head = data.left(data.indexOf("\r\n\r\n"));
    return head.split("\r\n");
}

// Returns the first match, with case respected and the colon and space skipped. A missing header
// and an empty one both give an empty string, and only the first line of a folded value is
// returned.
QString Header(const QString& data, const QString& name)
{
    for (const QString& line : HeaderLines(data))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2);
    return {};
}

// The 4 skips the CR LF CR LF that ends the headers, so the text must contain that blank line.
QString Body(const QString& data)
{
    return data.mid(data.indexOf("\r\n\r\n") + 4);
}

// Each test gets a new environment, log and queue. The settings are published before the thread
// drains the queue, and the results are then read from the server, the queue and the log.
class NotifyMsgThreadTest : public ::testing::Test {
protected:
    // Needs a started server, because its port goes into the settings. Without a login both user
    // and password are empty and the mail goes out unauthenticated.
    void UseServer(const TSmtpTestServer& server, bool login = true)
    {
        env.Settings.Smtp.Host = "127.0.0.1";
        env.Settings.Smtp.Port = server.Port();
        env.Settings.Smtp.User = login ? kUser : "";
        env.Settings.Smtp.Pw = login ? kPassword : "";
        env.Settings.Smtp.Sender = "console@noc.example";
        env.Publish();
    }
    // Names the test server's own certificate file as the authority, so that verification succeeds
    // without touching the system's store.
    TNotifyOptions Trusting(int timeoutSeconds = 20) { return {timeoutSeconds, TSmtpTestServer::CertFile()}; }

    TNotifyEnvironment env;
    TLogRecorder log;
    TThreadList<TNotifyEntry> queue;
};

TEST_F(NotifyMsgThreadTest, ThreeReceiversGetThreeMailsOverTlsWithTheLogin)
{
    TSmtpTestServer server(Opts(true, kUser, kPassword));
    ASSERT_TRUE(server.Started());
    UseServer(server);
    queue.Add({NotifyAgent("Site 1", {"a@x.example", "b@x.example", "c@x.example"}, {}, "Pumps"),
               {"disk full", "load 9"}});

    TNotifyMsgThread thread(queue, Trusting());
    // Works on the test's own thread and returns when the queue has been dealt with, so the checks
    // below need no waiting.
    thread.Drain();

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 3u) << log.Lines().join('\n').toStdString();
    const QStringList expected{"a@x.example", "b@x.example", "c@x.example"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each envelope has a single receiver and the To header names only that one, so receivers
        // do not learn of each other. The mails arrive in the order of the list.
        EXPECT_EQ(mails[i].Rcpt, QStringList{expected[i]});
        EXPECT_EQ(mails[i].From, "console@noc.example");
        EXPECT_TRUE(mails[i].Tls);
        EXPECT_EQ(mails[i].Login, kUser);
        // The agent's last argument follows the name after a dash; an agent without one gets a
        // subject that ends with its name.
        EXPECT_EQ(Header(mails[i].Data, "Subject"), "ROZ Error Notify : Site 1 - Pumps");
        EXPECT_EQ(Header(mails[i].Data, "From"), "console@noc.example");
        EXPECT_EQ(Header(mails[i].Data, "To"), expected[i]);
        // A line with the time comes before the entry's own messages, and each line ends in CR LF.
        EXPECT_EQ(Body(mails[i].Data), "sent: 2026-03-04 05:06:07\r\ndisk full\r\nload 9\r\n");
    }
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(log.Count("not sent"), 0);
}

// As the program runs it (no authorities of its own), the mail client trusts what the other
// clients trust: a bundle that SSL_CERT_FILE names replaces the system's store.
TEST_F(NotifyMsgThreadTest, TheMailServersCertificateIsCheckedAgainstTheBundleTheOthersTrust)
{
    TSmtpTestServer server(Opts(true, kUser, kPassword));
    ASSERT_TRUE(server.Started());
    UseServer(server);
    const QByteArray old = qgetenv("SSL_CERT_FILE");
    // An unset variable and an empty one both read as an empty array, so this flag is needed to
    // restore the right one of the two.
    const bool had = qEnvironmentVariableIsSet("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", QFile::encodeName(TSmtpTestServer::CertFile()));
    queue.Add({NotifyAgent("Site 1", {"a@x.example"}, {}, "Pumps"), {"disk full"}});
    // The empty second value names no authorities, which leaves the choice to the environment
    // variable set above.
    TNotifyMsgThread thread(queue, TNotifyOptions{20, {}});
    thread.Drain();
    // Restored before the first ASSERT after the drain: a failing ASSERT leaves the function at
    // once, and later tests would inherit the changed variable.
    if (had)
        qputenv("SSL_CERT_FILE", old);
    else
        qunsetenv("SSL_CERT_FILE");
    ASSERT_EQ(server.Mails().size(), 1u) << log.Lines().join('\n').toStdString();
    EXPECT_TRUE(server.Mails()[0].Tls);
    EXPECT_EQ(server.Mails()[0].Login, kUser);
}

TEST_F(NotifyMsgThreadTest, TwoAgentsInOneDrainKeepTheirOwnReceivers)
{
    TSmtpTestServer server(Opts(false));
    ASSERT_TRUE(server.Started());
    UseServer(server, false);
    queue.Add({NotifyAgent("North", {"n@x.example"}), {"one"}});
    queue.Add({NotifyAgent("South", {"s1@x.example", "s2@x.example"}), {"two"}});

    TNotifyMsgThread(queue, Trusting()).Drain();

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 3u) << log.Lines().join('\n').toStdString();
    // Entries are taken in queue order, so North's mail comes first and South's two follow.
    EXPECT_EQ(mails[0].Rcpt, QStringList{"n@x.example"});
    EXPECT_EQ(Header(mails[0].Data, "Subject"), "ROZ Error Notify : North");
    EXPECT_EQ(mails[1].Rcpt, QStringList{"s1@x.example"});
    EXPECT_EQ(mails[2].Rcpt, QStringList{"s2@x.example"});
    EXPECT_EQ(Header(mails[2].Data, "Subject"), "ROZ Error Notify : South");
    EXPECT_TRUE(Body(mails[2].Data).endsWith("\r\ntwo\r\n"));
}

TEST_F(NotifyMsgThreadTest, ANameWithLineBreaksAddsNoHeaderAndABadAddressGetsNoRcpt)
{
    TSmtpTestServer server(Opts(false));
    ASSERT_TRUE(server.Started());
    UseServer(server, false);
    // The first receiver would add an SMTP command if passed on as it is. It is refused as a
    // whole, not cut down to its valid start, and the second still gets its mail. Breaks in the
    // name and the caption become spaces.
    queue.Add({NotifyAgent("Site\r\nBcc: spy@evil.example", {"ok@x.example>\r\nRCPT TO:<spy@evil.example", "ok@x.example"},
                           {}, "cap\ntion"),
               {"x"}});

    TNotifyMsgThread(queue, Trusting()).Drain();

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Rcpt, QStringList{"ok@x.example"});
    EXPECT_EQ(Header(mails[0].Data, "Subject").toStdString(), "ROZ Error Notify : Site Bcc: spy@evil.example - cap tion");
    // The word itself stays in the subject as plain text, so only a line that starts with it would
    // be an added header.
    for (const QString& line : HeaderLines(mails[0].Data))
        EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
    EXPECT_EQ(log.Count("1 mail about"), 1);
    EXPECT_EQ(log.Count("invalid receiver address"), 1);
}

TEST_F(NotifyMsgThreadTest, ANonAsciiSubjectIsEncoded)
{
    TSmtpTestServer server(Opts(false));
    ASSERT_TRUE(server.Started());
    UseServer(server, false);
    queue.Add({NotifyAgent("Störung Süd", {"a@x.example"}), {"Grüße"}});

    TNotifyMsgThread(queue, Trusting()).Drain();

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    const QString subject = Header(mails[0].Data, "Subject");
    ASSERT_TRUE(subject.startsWith("=?UTF-8?B?")) << subject.toStdString();
    // Cutting 10 characters in front and 2 behind works because the subject fits one encoded word:
    // 32 bytes of UTF-8 give 44 of Base64, 56 with the frame and so under 75.
    const QByteArray word = subject.mid(10, subject.size() - 12).toLatin1();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(word)), "ROZ Error Notify : Störung Süd");
    EXPECT_EQ(Header(mails[0].Data, "Content-Transfer-Encoding"), "base64");
    // Qt's Base64 decoder skips the line breaks in the body by default, so the lines need not be
    // joined first.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(Body(mails[0].Data).toLatin1())),
              "sent: 2026-03-04 05:06:07\r\nGrüße\r\n");
}

// Failures: each is logged at level 1 with its reason and never with the password, the entry is
// done, and the other receivers and entries still get their mail where the server takes them.
TEST_F(NotifyMsgThreadTest, FailuresAreLoggedAndLoseNothingElse)
{
    // A delivered value of -1 leaves the server's count unchecked; all three mails must then be in
    // the log as failed.
    struct Case {
        const char* name;
        TSmtpTestServer::Options server;
        bool login;
        bool trusted;
        int timeout;
        int delivered; // of the three mails: a@ (entry 1), b@ and c@ (entry 2)
        const char* reason;
        bool authOffered; // the server saw an AUTH command
    };
    // The rejected receiver b@ costs one mail, so two arrive and one is logged. For the wrong
    // password the server expects another one than the client sends. Without trust or without TLS
    // the transfer must end before any AUTH, and the slow server takes 4 seconds against a limit
    // of 1.
    const Case cases[] = {
        {"receiver rejected", {true, kUser, kPassword, 0, "b@x.example"}, true, true, 20, 2, "550", true},
        {"wrong password", {true, kUser, "other", 0, {}}, true, true, 5, 0, "535", true},
        {"untrusted certificate", {true, kUser, kPassword, 0, {}}, true, false, 20, 0, "certificate", false},
        {"no TLS offered for the login", {false, kUser, kPassword, 0, {}}, true, true, 20, 0, "STARTTLS not supported", false},
        {"slow server", {false, {}, {}, 4, {}}, false, true, 1, -1, "timeout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so lines from the one before would spoil the
        // counts.
        log.Clear();
        TSmtpTestServer server(c.server);
        ASSERT_TRUE(server.Started());
        UseServer(server, c.login);
        queue.Add({NotifyAgent("One", {"a@x.example"}), {"1"}});
        queue.Add({NotifyAgent("Two", {"b@x.example", "c@x.example"}), {"2"}});

        TNotifyMsgThread(queue, c.trusted ? Trusting(c.timeout) : TNotifyOptions{c.timeout, {}}).Drain();

        EXPECT_EQ(queue.Count(), 0u);
        if (c.delivered >= 0) {
            EXPECT_EQ(static_cast<int>(server.Mails().size()), c.delivered);
            // One line for each lost mail: with two of three delivered, exactly one.
            EXPECT_EQ(log.Count("1 mail about"), 3 - c.delivered) << log.Lines().join('\n').toStdString();
        } else {
            EXPECT_EQ(log.Count("1 mail about"), 3) << log.Lines().join('\n').toStdString();
        }
        // At least one, as the reason can stand in the line of each failed mail.
        EXPECT_GE(log.Count(c.reason), 1) << log.Lines().join('\n').toStdString();
        EXPECT_EQ(log.Count(kPassword), 0);
        EXPECT_EQ(log.Count("other"), 0);
        // Each attempt is kept as whether it came over TLS, so a single false means a login sent
        // in the clear.
        for (bool tls : server.AuthAttempts())
            EXPECT_TRUE(tls);
        EXPECT_EQ(!server.AuthAttempts().empty(), c.authOffered);
    }
}

TEST_F(NotifyMsgThreadTest, ARefusedConnectionIsLoggedPerReceiver)
{
    env.Settings.Smtp.Host = "127.0.0.1";
    env.Settings.Smtp.Port = ClosedLocalPort();
    env.Settings.Smtp.Sender = "console@noc.example";
    env.Publish();
    queue.Add({NotifyAgent("One", {"a@x.example", "b@x.example"}), {"1"}});
    queue.Add({NotifyAgent("Two", {}), {"2"}}); // no receivers: nothing to send, nothing to log

    TNotifyMsgThread(queue, Trusting(5)).Drain();

    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(log.Count("1 mail about \"One\""), 2) << log.Lines().join('\n').toStdString();
    // Both lines are about the first entry, which shows that the entry without receivers adds
    // none.
    EXPECT_EQ(log.Lines().size(), 2);
}

TEST_F(NotifyMsgThreadTest, TheRunningThreadDrainsTheProgramsMailQueue)
{
    TSmtpTestServer server(Opts(false));
    ASSERT_TRUE(server.Started());
    UseServer(server, false);
    // Declared before the thread that works on its queue, so it is destroyed after it.
    TNetworkState network;
    TNotifyMsgThread thread(network.MailQueue); // as the console makes it: default limits
    thread.Start();
    network.MailQueue.Add({NotifyAgent("Site 9", {"z@x.example"}), {"up again"}});
    // Gives up after 1000 rounds of 20 ms, about 20 seconds, so a mail that never comes fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 1000 && server.Mails().empty(); ++i)
        QThread::msleep(20); // waits for the server to have the mail, not for a timer
    thread.Stop();
    ASSERT_EQ(server.Mails().size(), 1u);
    EXPECT_EQ(server.Mails()[0].Rcpt, QStringList{"z@x.example"});
    EXPECT_EQ(network.MailQueue.Count(), 0u);
}

TEST_F(NotifyMsgThreadTest, StopEndsAHangingTransferAndKeepsTheEntriesNotBegun)
{
    TSmtpTestServer::Options options = Opts(false);
    options.DelaySeconds = 600; // takes the message and never answers within the test
    TSmtpTestServer server(options);
    ASSERT_TRUE(server.Started());
    UseServer(server, false);
    queue.Add({NotifyAgent("One", {"a@x.example"}), {"1"}});
    queue.Add({NotifyAgent("Two", {"b@x.example"}), {"2"}});
    // The limit equals the server's delay of 600 seconds, so neither can end the transfer before
    // the stop does.
    TNotifyMsgThread thread(queue, Trusting(600));
    thread.Start();
    for (int i = 0; i < 1000 && server.MailCommands() == 0; ++i)
        QThread::msleep(20); // waits for the transfer to begin, not for a timer
    // A single MAIL command shows that the first transfer is under way and the second has not
    // begun, which the queue check below relies on.
    ASSERT_EQ(server.MailCommands(), 1);

    thread.Stop(); // returns long before the 600 s time-out, or the test runs into its own

    // The entry being sent when the stop came is gone from the queue and is not put back; only the
    // untouched one remains.
    ASSERT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue.Snapshot()[0].Message, QStringList{"2"});
    EXPECT_EQ(log.Count("not sent"), 0); // a stop is no failure
}

// The one call that sends a mail, as the settings dialog's test mail uses it.
TEST(SendMail, SendsOneMailWithTheGivenAccountAndSaysWhyNot)
{
    TSmtpTestServer::Options options = Opts(true, kUser, kPassword);
    // TLS starts with the connection itself here, without a STARTTLS step, and the account has to
    // say the same.
    options.ImplicitTls = true;
    TSmtpTestServer server(options);
    ASSERT_TRUE(server.Started());
    TSmtpAccount account{"127.0.0.1", server.Port(), kUser, kPassword, true, 20, TSmtpTestServer::CertFile()};
    const TMailMessage message{"console@noc.example", "ops@x.example", "Test", {"NOC Test"}};

    const TMailResult sent = SendMail(account, message);
    EXPECT_TRUE(sent.Ok) << sent.Error.toStdString();
    ASSERT_EQ(server.Mails().size(), 1u);
    EXPECT_TRUE(server.Mails()[0].Tls);
    EXPECT_EQ(server.Mails()[0].Login, kUser);
    // Exactly one login attempt, made over TLS.
    EXPECT_EQ(server.AuthAttempts(), std::vector<bool>{true});

    // Each case spoils one value of a working account or message. The slash in the second host
    // would end the host part of a URL and leave the rest as a path.
    const struct {
        const char* name;
        QString host;
        int port;
        QString recipient;
        const char* reason;
    } refused[] = {
        {"no host", "", 25, "ops@x.example", "no SMTP host set"},
        {"host that changes the URL", "evil.example/x@127.0.0.1", 25, "ops@x.example", "invalid SMTP host"},
        {"port out of range", "127.0.0.1", 70000, "ops@x.example", "invalid SMTP port 70000"},
        {"receiver with a line break", "127.0.0.1", server.Port(), "a@b\r\nDATA", "invalid receiver address"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Changes go into copies, so each case starts again from the account and message that
        // worked.
        TSmtpAccount bad = account;
        bad.Host = c.host;
        bad.Port = c.port;
        TMailMessage m = message;
        m.Recipient = c.recipient;
        const TMailResult result = SendMail(bad, m);
        EXPECT_FALSE(result.Ok);
        EXPECT_TRUE(result.Error.startsWith(c.reason)) << result.Error.toStdString();
    }
    // The last case uses the real server's port, so the unchanged count shows that its mail was
    // not delivered.
    EXPECT_EQ(server.Mails().size(), 1u);
}

TEST(SendMail, TheSmtpSettingsGiveTheAccount)
{
    TSmtpSettings settings;
    settings.Host = "mail.example";
    settings.User = "u";
    settings.Pw = "p";
    // Of these ports only 465 turns on TLS from the start; 25 and 587 leave it off.
    for (const auto& [port, implicitTls] : {std::pair{25, false}, {587, false}, {465, true}}) {
        settings.Port = port;
        const TSmtpAccount account = SmtpAccountFrom(settings);
        EXPECT_EQ(account.Host, "mail.example");
        EXPECT_EQ(account.Port, port);
        EXPECT_EQ(account.User, "u");
        EXPECT_EQ(account.Password, "p");
        EXPECT_EQ(account.ImplicitTls, implicitTls) << port;
    }
}

} // namespace
