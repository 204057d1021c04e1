// The network's state: a new network is empty with every counter at 0, the server ids count on
// from 0, and emptying the network leaves nothing of it but the server counter (and, unless asked,
// the notification queues).

#include "model/AgentEntries.h"
#include "model/NetworkState.h"
#include "model/VeskAgent.h"

#include <gtest/gtest.h>

TEST(NetworkState, NextUniqueIdCountsFromZero)
{
    TNetworkState network;
    EXPECT_EQ(network.NextUniqueId(), 0);
    EXPECT_EQ(network.NextUniqueId(), 1);
    EXPECT_EQ(network.NextUniqueId(), 2);
    // The id counter is NextServerId itself: after handing out 0, 1 and 2 it stands at 3, the next
    // id to give.
    EXPECT_EQ(network.NextServerId, 3);
}

TEST(NetworkState, ANewNetworkIsEmptyAndClearEmptiesItInOnePlace)
{
    for (const bool queues : {false, true}) {
        SCOPED_TRACE(queues ? "with the queues" : "without the queues");
        TNetworkState network;
        EXPECT_EQ(network.NextRegionIndex, 0);
        EXPECT_EQ(network.NextClusterIndex, 0);
        EXPECT_EQ(network.NextAgentIndex, 0);
        EXPECT_EQ(network.NextServerId, 0);
        EXPECT_EQ(network.AgentList.Count(), 0u);
        EXPECT_EQ(network.NagiosServerList.Count(), 0u);

        auto agent = std::make_shared<TVeskAgent>(1);
        auto entry = std::make_shared<TAgentEntry>();
        // The same entry goes into three of the lists below. The local pointer is kept so that its
        // use count can show afterwards whether one of them still holds on to it.
        entry->Agent = agent;
        network.RegionList.push_back(std::make_shared<TRegionData>());
        network.ClusterList.push_back(std::make_shared<TClusterEntry>());
        network.AgentList.Add(entry);
        network.NagiosAgentList.Add(entry);
        network.ChangedAgentList.Add(entry);
        network.AgentEventList.Add(agent);
        network.NagiosServerList.Add(std::make_shared<TNagiosServer>());
        network.TrapQueue.Add(TTrapEntry{});
        network.MailQueue.Add(TNotifyEntry{});
        network.SmsQueue.Add(TNotifyEntry{});
        // Values other than 0 are needed here, as a counter that Clear left alone would otherwise
        // look reset. The server counter gets a 9 of its own, so that keeping it can be told from
        // setting it to 5.
        network.NextRegionIndex = network.NextClusterIndex = network.NextAgentIndex = 5;
        network.NextServerId = 9;

        network.Clear(queues);
        EXPECT_TRUE(network.RegionList.empty());
        EXPECT_TRUE(network.ClusterList.empty());
        EXPECT_EQ(network.AgentList.Count(), 0u);
        EXPECT_EQ(network.NagiosAgentList.Count(), 0u);
        EXPECT_EQ(network.ChangedAgentList.Count(), 0u);
        EXPECT_EQ(network.AgentEventList.Count(), 0u);
        EXPECT_EQ(network.NagiosServerList.Count(), 0u);
        EXPECT_EQ(network.TrapQueue.Count(), 0u);
        // The flag decides about mail and SMS only. With false the one entry added to each is
        // still there, while the trap queue above is emptied in both passes.
        EXPECT_EQ(network.MailQueue.Count(), queues ? 0u : 1u);
        EXPECT_EQ(network.SmsQueue.Count(), queues ? 0u : 1u);
        EXPECT_EQ(network.NextRegionIndex, 0);
        EXPECT_EQ(network.NextClusterIndex, 0);
        EXPECT_EQ(network.NextAgentIndex, 0);
        EXPECT_EQ(network.NextServerId, 9) << "server ids stay unique over a reload";
        // The count was 4 with the three lists filled; 1 means that only the local pointer is
        // left.
        EXPECT_EQ(entry.use_count(), 1) << "the network holds no reference to the agent's entry";
    }
}
