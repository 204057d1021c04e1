/*
 * Checks the defaults worked out for a program instance and the publishing of settings as whole
 * snapshots. The second test replaces the shared settings from one thread while another reads
 * them, and publishes the first snapshot again at the end so that later tests find what it found.
 */
#include "common/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Settings, InstanceDependentDefaults)
{
    const struct {
        int instance;
        int port;
        bool trapEnabled;
    } cases[] = {{0, 5555, true}, {1, 5556, true}, {2, 5557, false}, {3, 5558, false}, {15, 5570, false}};
    // The expected port is 5555 plus the instance, so instance 15 gives 5570. Of the instances
    // listed, 0 and 1 have the trap enabled.
    for (const auto& c : cases) {
        const TSettings s = DefaultSettings(c.instance, "/d/");
        EXPECT_EQ(s.General.ClientIpPort, c.port);
        EXPECT_EQ(s.General.TrapEnabled, c.trapEnabled);
    }
    const TSettings s = DefaultSettings(1, "/d/");
    EXPECT_EQ(s.General.AgentListFn, "/d/CurrAgentList.xml");
    EXPECT_EQ(s.General.XmlMibFn, "/d/defaultMIB.xml");
    EXPECT_EQ(s.General.IniOid, s.General.MainOid);
    EXPECT_TRUE(s.General.MainOid.startsWith("1.3.6.1.4.1."));
    EXPECT_TRUE(s.General.MainOid.endsWith("."));
    EXPECT_EQ(s.Cluster.MarkDebouncColor, 0x80FFFF);
    EXPECT_EQ(s.General.LastIp, 0x7F000001);
    EXPECT_EQ(s.Smtp.Subject, "ROZ Error Notify");
    EXPECT_EQ(s.Sms.Subject, "ROZ Error Notify");
}

TEST(Settings, PublishedSnapshotIsReplacedWhole)
{
    auto before = CurrentSettings();
    ASSERT_TRUE(before);
    std::atomic<bool> stop{false};
    std::atomic<bool> torn{false};
    std::thread reader([&] {
        while (!stop) {
            auto s = CurrentSettings();
            // Both values are always published together.
            if ((s->Sms.SendUrl == "a") != (s->Smtp.Host == "a"))
                torn = true;
        }
    });
    for (int i = 0; i < 200; ++i) {
        TSettings next = *before;
        // The last pass has i = 199, which is odd, so "a" stays published for the check after the
        // loop.
        next.Sms.SendUrl = next.Smtp.Host = i % 2 ? "a" : "b";
        PublishSettings(next);
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(CurrentSettings()->Smtp.Host, "a");
    EXPECT_EQ(before->Smtp.Host, ""); // an old snapshot stays as it was
    PublishSettings(*before);
}
