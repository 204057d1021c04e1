// One download against a local HTTPS server: what arrives, and every way it is refused.
#include "downloader/DownloadErrors.h"
#include "downloader/Downloader.h"
#include "platform/TickCount.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// If no event comes in time all three keep their defaults: not downloaded, error 0, not stopped. A
// case that expects a failure therefore has to compare the error as well.
struct Outcome {
    bool downloaded = false;
    int error = 0;
    bool stopped = false;
};

// Waits for the one event of the download (I/O of the worker, not a timer).
Outcome Await(TDownloader& d)
{
    // The spies attach after the caller has started the download. Call Await directly after the
    // start, without running the event loop in between, or a signal emitted earlier is missed.
    QSignalSpy ok(&d, &TDownloader::OnDownloaded);
    QSignalSpy failed(&d, &TDownloader::OnDownloadError);
    QSignalSpy stopped(&d, &TDownloader::OnStopped);
    // Only ok is waited on, so a failure or a stop is noticed when the current 200 ms slice ends.
    // 100 slices limit the whole wait to about 20 seconds.
    for (int i = 0; i < 100 && ok.isEmpty() && failed.isEmpty() && stopped.isEmpty(); ++i)
        ok.wait(200);
    Outcome o;
    o.downloaded = !ok.isEmpty();
    // The second signal argument is the error code.
    o.error = failed.isEmpty() ? 0 : failed.first().at(1).toInt();
    o.stopped = !stopped.isEmpty();
    return o;
}

class DownloadClient : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the body, so no case runs against a
    // server that is not up.
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificates().ok) << "openssl could not make the test certificates";
        ASSERT_TRUE(server.Running());
        dir = TestEnv::freshDir("download");
    }
    // Cases install a clock that refers to a local variable of the test body. That variable is
    // gone by now, so the clock must not stay installed for the next case.
    void TearDown() override { Platform::SetTickSource({}); }

    // For a setup the address is given in two parts, the base and the file name, and dir is where
    // the file lands. The cases for the description pass the full address and the full local path
    // in the same two places.
    std::unique_ptr<TDownloader> SetupDownload(const QString& base, const QString& fn)
    {
        return std::make_unique<TDownloader>("A", base, fn, "", dir);
    }

    TTrustTestCa trust;
    THttpsTestServer server;
    QString dir;
};

} // namespace

TEST_F(DownloadClient, ASetupArrivesWholeWithItsProgress)
{
    const QByteArray body(300 * 1024, 'x');
    server.Serve("/files/setup.sh", body);
    auto d = SetupDownload(server.Base() + "/files/", "setup.sh");
    // What a window connected queued gets.
    std::vector<std::pair<int, int64_t>> progress;
    // The receiver object makes the connection queued: each progress value is posted to window and
    // the lambda runs only when its events are delivered.
    QObject window;
    QObject::connect(d.get(), &TDownloader::OnDownloadProgress, &window,
                     [&](int kind, qint64 value) { progress.emplace_back(kind, value); }, Qt::QueuedConnection);
    d->DownloadSetup();
    const Outcome o = Await(*d);
    ASSERT_TRUE(o.downloaded) << o.error;
    EXPECT_EQ(d->LocalFile(), dir + "setup.sh");
    QFile f(d->LocalFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
    EXPECT_EQ(d->GetUpdateInfo().Size, body.size());
    // Await may return as soon as the end is signalled, with progress events still queued.
    // Delivering them here makes the last value checkable.
    QCoreApplication::sendPostedEvents(&window);
    ASSERT_FALSE(progress.empty());
    // Kind 2 announces the total and comes first; kind 1 counts the bytes received and ends at the
    // same number, here 300 * 1024 = 307200.
    EXPECT_EQ(progress.front(), std::make_pair(2, int64_t(body.size())));
    EXPECT_EQ(progress.back(), std::make_pair(1, int64_t(body.size())));
    for (const auto& [kind, value] : progress)
        EXPECT_LE(value, body.size()) << "only body bytes are counted";
}

TEST_F(DownloadClient, RefusedDownloadsByTable)
{
    // Both extra servers offer the same /ok.sh as the good one, so the certificate is the only
    // thing that can make these downloads fail.
    THttpsTestServer otherHost(THttpsTestServer::TCert::OtherHost);
    THttpsTestServer untrusted(THttpsTestServer::TCert::Untrusted);
    server.Serve("/ok.sh", "echo ok\n");
    otherHost.Serve("/ok.sh", "echo ok\n");
    untrusted.Serve("/ok.sh", "echo ok\n");
    // Sends 1000 bytes but announces 3000. Both stay below the 4096 limit set in the loop, so the
    // case fails for the missing bytes and not for the size.
    server.Truncate("/trunc.sh", QByteArray(1000, 'x'), 3000);
    server.Redirect("/redir.sh", QStringLiteral("http://127.0.0.1:%1/ok.sh").arg(server.Port()).toStdString());
    server.Serve("/big.sh", QByteArray(5000, 'x'));
    struct Case {
        const char* name;
        QString base;
        const char* fn;
        // Either the HTTP status, as with 404 and 302, or a DownloadError constant.
        int error;
        QString reason; // what the operator is told, in part
    };
    const QString port = QString::number(server.Port());
    const Case cases[] = {
        {"not found", server.Base() + "/", "missing.sh", 404, "HTTP status 404"},
        {"plain http", "http://127.0.0.1:" + port + "/", "ok.sh", DownloadError::NoAnswer, "only https is accepted ("},
        {"truncated body", server.Base() + "/", "trunc.sh", DownloadError::TransferFailed, "after 1000 "},
        {"redirect to http not followed", server.Base() + "/", "redir.sh", 302,
         "HTTP status 302: a redirect to http://127.0.0.1:" + port + "/ok.sh, which is not followed"},
        {"certificate for another host", otherHost.Base() + "/", "ok.sh", DownloadError::NoAnswer,
         "the server's certificate does not name this host ("},
        {"certificate nobody signed", untrusted.Base() + "/", "ok.sh", DownloadError::NoAnswer,
         "the server's certificate is not trusted ("},
        {"nobody listening", "https://127.0.0.1:1/", "ok.sh", DownloadError::NoAnswer, "no connection to the server ("},
        {"larger than allowed", server.Base() + "/", "big.sh", DownloadError::TooLarge,
         "the file is larger than 4096 bytes"},
        {"a name that is no plain file", server.Base() + "/", "..", DownloadError::SaveFailed,
         "the local file could not be created"},
    };
    for (const Case& c : cases) {
        auto d = SetupDownload(c.base, c.fn);
        // Small enough that the 5000 bytes of big.sh exceed it, while the other bodies fit.
        d->SetMaxBytes(4096, 4096);
        d->DownloadSetup();
        const Outcome o = Await(*d);
        EXPECT_FALSE(o.downloaded) << c.name;
        EXPECT_EQ(o.error, c.error) << c.name;
        EXPECT_TRUE(d->Reason().contains(c.reason)) << c.name << ": " << d->Reason().toStdString();
        // The cases share one directory, so a file left by one of them would also fail those after
        // it.
        EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty()) << c.name << ": nothing is left to start";
    }
    // Counts the plain http case too, which aims at the same port and path: neither it nor the
    // redirect may reach the handler. The hits of the two other servers are not in this number.
    EXPECT_EQ(server.Hits("/ok.sh"), 0) << "the redirect was not followed";
}

// A setup is whole only when its answer said how long it is and that many bytes arrived: a
// connection that ends early, with the TLS close_notify or without it, ends the body as the
// server's end would, and such a file is never taken for the setup.
TEST_F(DownloadClient, ASetupWithoutItsWholeAnnouncedLengthIsAFailedDownload)
{
    const QByteArray body(20000, 's');
    struct Case {
        const char* name;
        bool closeNotify;
        // Bytes of the body really sent, counted from its start.
        qsizetype sent;
        qsizetype announced; // -1: no Content-Length
        int error;           // 0: downloaded
    };
    const Case cases[] = {
        {"no length, whole body, TLS closed in order", true, body.size(), -1, DownloadError::LengthMissing},
        {"no length, cut short, TLS closed in order", true, 7000, -1, DownloadError::LengthMissing},
        {"no length, cut short without close_notify", false, 7000, -1, DownloadError::LengthMissing},
        {"length, cut short, TLS closed in order", true, 7000, body.size(), DownloadError::TransferFailed},
        {"length, cut short without close_notify", false, 7000, body.size(), DownloadError::TransferFailed},
        {"length, whole body without close_notify", false, body.size(), body.size(), 0},
    };
    for (const Case& c : cases) {
        // How the connection ends is fixed when the server is made, so each case needs its own.
        TRawTlsServer raw(c.closeNotify);
        ASSERT_TRUE(raw.Running());
        // With 7000 of 20000 announced bytes sent, 13000 are missing and the transfer has failed.
        // With all 20000 sent, the count alone proves the file whole, even without close_notify.
        // With -1 there is nothing to compare against, so even the whole body is refused.
        raw.Serve("/setup.sh", body.left(c.sent), c.announced);
        auto d = SetupDownload(raw.Base() + "/", "setup.sh");
        d->DownloadSetup();
        const Outcome o = Await(*d);
        EXPECT_EQ(o.downloaded, c.error == 0) << c.name;
        EXPECT_EQ(o.error, c.error) << c.name << ": " << d->Reason().toStdString();
        if (c.error) {
            EXPECT_FALSE(d->Reason().isEmpty()) << c.name;
            EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty()) << c.name << ": the half file is gone";
        } else {
            QFile f(d->LocalFile());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(f.readAll(), body) << c.name;
            // Keeps the directory empty for the check of any failing case that follows in the
            // table.
            f.remove();
        }
    }
}

// The description is small and read as a whole document: it may come without a length.
TEST_F(DownloadClient, ADescriptionWithoutALengthIsRead)
{
    TRawTlsServer raw(true);
    ASSERT_TRUE(raw.Running());
    raw.Serve("/d.xml",
              "<brakovel_download><download_entry><appname>A</appname><ver>4.2.0.0</ver><fn>s.sh</fn>"
              "<url>https://x/</url></download_entry></brakovel_download>",
              -1);
    TDownloader info("A", raw.Base() + "/d.xml", dir + "1_fennup.xml", "4.1.0.0", dir);
    info.DownloadInfo();
    ASSERT_TRUE(Await(info).downloaded) << info.Reason().toStdString();
    EXPECT_TRUE(info.CheckNewVersion());
}

TEST_F(DownloadClient, TheServersDirectoryNeverChoosesWhereTheFileGoes)
{
    server.Serve("/sub/setup.sh", "echo\n");
    // The subdirectory belongs to the address only; the local path keeps just the last part of the
    // name.
    auto d = SetupDownload(server.Base() + "/", "sub/setup.sh");
    d->DownloadSetup();
    ASSERT_TRUE(Await(*d).downloaded);
    EXPECT_EQ(d->LocalFile(), dir + "setup.sh");
}

TEST_F(DownloadClient, TheDescriptionIsReadAndTimesOutOnce)
{
    server.Serve("/Download/download_orvanta.xml",
                 "<brakovel_download><download_entry><appname>A</appname><ver>4.2.0.0</ver><fn>s.sh</fn>"
                 "<url>https://x/</url></download_entry></brakovel_download>");
    TDownloader info("A", server.Base() + "/Download/download_orvanta.xml", dir + "1_fennup.xml", "4.1.0.0", dir);
    info.DownloadInfo();
    ASSERT_TRUE(Await(info).downloaded);
    EXPECT_TRUE(info.CheckNewVersion());
    EXPECT_EQ(info.GetUpdateInfo().Version, "4.2.0.0");
    EXPECT_EQ(info.GetUpdateInfo().CurrVersion, "4.1.0.0");

    server.Stall("/stall.xml");
    uint64_t now = 1000;
    // Installed before the download starts, so that its start is taken from this clock at 1000.
    // The variable is declared before the downloader and therefore outlives it.
    Platform::SetTickSource([&now] { return now; });
    TDownloader late("A", server.Base() + "/stall.xml", dir + "2_fennup.xml", "4.1.0.0", dir);
    QSignalSpy failed(&late, &TDownloader::OnDownloadError);
    QSignalSpy ok(&late, &TDownloader::OnDownloaded);
    late.DownloadInfo();
    // 5 seconds after the start is still within the limit; the next step makes it 11 seconds,
    // which is beyond it.
    now += 5000;
    late.WaitTick();
    EXPECT_TRUE(failed.isEmpty());
    now += 6000;
    late.WaitTick();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(1).toInt(), DownloadError::InfoTimeout);
    // One more tick and a round of events give a second report, or a late answer from the worker,
    // the chance to show up. Neither may come after the timeout was reported.
    late.WaitTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(ok.isEmpty());
}

TEST_F(DownloadClient, ASetupTimesOutOnlyWithoutProgress)
{
    server.Stall("/stall.sh");
    uint64_t now = 1000;
    Platform::SetTickSource([&now] { return now; });
    auto d = SetupDownload(server.Base() + "/", "stall.sh");
    // The first limit is for the description, the second for a setup. 60 seconds pass the first
    // and not the second, so silence there shows that the setup limit is in use; 121 seconds then
    // pass that one too.
    d->SetLimits(10000, 120000);
    QSignalSpy failed(d.get(), &TDownloader::OnDownloadError);
    d->DownloadSetup();
    now += 60000;
    d->WaitTick();
    EXPECT_TRUE(failed.isEmpty()) << "a setup may take longer than the description";
    now += 61000;
    d->WaitTick();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(1).toInt(), DownloadError::SetupTimeout);
}

TEST_F(DownloadClient, ABreakEndsSilentlyAndTheWorkerEnds)
{
    server.Stall("/stall.sh");
    auto d = SetupDownload(server.Base() + "/", "stall.sh");
    QSignalSpy failed(d.get(), &TDownloader::OnDownloadError);
    QSignalSpy stopped(d.get(), &TDownloader::OnStopped);
    d->DownloadSetup();
    d->SetBreak();
    // OnStopped has been emitted by the time this returns, without the event loop running. Running
    // is false from then on, though the worker may still be busy until the downloader is
    // destroyed.
    d->WaitTick();
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_FALSE(d->Running());
    d.reset(); // joins the worker, whose transfer was asked to stop
    // Checked after the worker has ended, so an aborted transfer reported as an error on the way
    // out would be caught.
    EXPECT_TRUE(failed.isEmpty());
}

TEST(DownloadClientHeaders, ContentLength)
{
    // -1 stands for no usable length. The name must match from the start of the line in any case,
    // and blanks around the number are ignored. The rest must be one non-negative number that fits
    // 64 bits: 1:2 is not read as 1, and the value of twenty nines is refused rather than wrapped
    // or clamped.
    const std::pair<const char*, int64_t> lines[] = {
        {"Content-Length: 1234\r\n", 1234},   {"content-length:5\r\n", 5},     {"CONTENT-LENGTH:  77 \r\n", 77},
        {"X-Content-Length: 9\r\n", -1},      {"Content-Length: 1:2\r\n", -1}, {"Content-Length: -3\r\n", -1},
        {"Content-Length: 99999999999999999999\r\n", -1}, {"Content-Length:\r\n", -1},
        {"Content-Type: text/xml\r\n", -1},
    };
    for (const auto& [line, value] : lines)
        EXPECT_EQ(THttpSendThread::ParseContentLength(line), value) << line;
}
