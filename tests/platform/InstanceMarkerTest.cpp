// Instance numbers are claimed atomically, released when the holder ends, and refused with the
// right reason.
#include "platform/InstanceMarker.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;

namespace {

// A forked helper process and the test's ends of its two pipes. A pid of -1 means that
// StartClaimer could not make the pipes or the process, so a test must check for pid > 0 before it
// calls EndChild: kill with -1 addresses every process the user may signal.
struct Child {
    pid_t pid = -1;
    int toChild = -1;   // "go" byte
    int fromChild = -1; // claimed number
};

// A process that waits for the go byte, claims an instance, reports the number and holds it
// until it is killed.
Child StartClaimer(const QString& dir)
{
    // Both pipes must exist before the fork, since the child gets its ends by inheriting them.
    int go[2];
    int report[2];
    if (::pipe(go) != 0 || ::pipe(report) != 0)
        return {};
    const pid_t pid = ::fork();
    // The child drops the ends it doesn't use. With its own copy of go[1] open, its read could
    // never see the end of the pipe.
    if (pid == 0) {
        ::close(go[1]);
        ::close(report[0]);
        char byte;
        if (::read(go[0], &byte, 1) != 1)
            ::_exit(3);
        // The claim is a local of a process that never leaves the loop below, so the number stays
        // held and no destructor gives it back.
        TInstanceClaim claim = ClaimInstance(dir, std::nullopt);
        const int n = claim.Instance;
        if (::write(report[1], &n, sizeof n) != sizeof n)
            ::_exit(4);
        for (;;)
            ::pause();
    }
    ::close(go[0]);
    ::close(report[1]);
    return {pid, go[1], report[0]};
}

// Needs a child with pid > 0. SIGKILL leaves the child no chance to tidy up, and waitpid returns
// only once it has ended, so a claim made afterwards doesn't race with its end.
void EndChild(Child& child)
{
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.toChild);
    ::close(child.fromChild);
}

int ReadNumber(const Child& child)
{
    // 0 stands for a child that ended without reporting, as claimed numbers start at 1.
    int n = 0;
    return ::read(child.fromChild, &n, sizeof n) == sizeof n ? n : 0;
}

} // namespace

TEST(InstanceMarker, ConsecutiveClaimsCountUpUntilAllAreUsed)
{
    const QString dir = TestEnv::freshDir("marker-count");
    std::vector<TInstanceClaim> held;
    for (int expected = 1; expected <= MAX_INSTANCES; ++expected) {
        held.push_back(ClaimInstance(dir, std::nullopt));
        EXPECT_EQ(held.back().Instance, expected);
        ASSERT_TRUE(held.back().Marker);
        EXPECT_FALSE(held.back().Error);
        EXPECT_TRUE(QFileInfo::exists(dir + InstanceMarkerName(expected)));
    }
    const TInstanceClaim sixteenth = ClaimInstance(dir, std::nullopt);
    // A full house is a normal answer, so Error stays empty.
    EXPECT_EQ(sixteenth.Instance, INSTANCE_ALL_USED);
    EXPECT_FALSE(sixteenth.Marker);
    EXPECT_FALSE(sixteenth.Error);

    // A console that ends frees its number for the next one.
    held[4] = {};
    // Index 4 held number 5, so 5 is the only gap while the other numbers are still held.
    EXPECT_EQ(ClaimInstance(dir, std::nullopt).Instance, 5);
}

TEST(InstanceMarker, RequestedNumbers)
{
    const QString dir = TestEnv::freshDir("marker-request");
    // Stays alive through the loop, which is what makes the request for 1 fail as in use.
    const TInstanceClaim first = ClaimInstance(dir, std::nullopt);
    ASSERT_EQ(first.Instance, 1);

    struct Case {
        std::optional<long long> requested;
        int expected;
    };
    const Case cases[] = {
        {1, INSTANCE_IN_USE}, {0, INSTANCE_INVALID}, {16, INSTANCE_INVALID},
        {-1, INSTANCE_INVALID}, {99999999999LL, INSTANCE_INVALID}, {15, 15}, {7, 7},
    };
    for (const Case& c : cases) {
        const TInstanceClaim claim = ClaimInstance(dir, c.requested);
        EXPECT_EQ(claim.Instance, c.expected) << *c.requested;
        // This comparison relies on the refusal codes not being above zero.
        EXPECT_EQ(static_cast<bool>(claim.Marker), c.expected > 0) << *c.requested;
        EXPECT_FALSE(claim.Error);
    }
}

TEST(InstanceMarker, AFolderThatCannotBeUsedIsAnError)
{
    const QString dir = TestEnv::freshDir("marker-missing") + "not/there/";
    const TInstanceClaim claim = ClaimInstance(dir, std::nullopt);
    EXPECT_TRUE(claim.Error);
    // The number alone looks like a full house here; only Error tells the two apart.
    EXPECT_EQ(claim.Instance, INSTANCE_ALL_USED);
    EXPECT_FALSE(claim.Marker);
    EXPECT_TRUE(ClaimInstance(dir, 3).Error);
}

TEST(InstanceMarker, AKilledHolderLeavesNoStaleMarker)
{
    const QString dir = TestEnv::freshDir("marker-crash");
    Child child = StartClaimer(dir);
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(::write(child.toChild, "g", 1), 1);
    ASSERT_EQ(ReadNumber(child), 1);
    // The child reports after claiming, so once ReadNumber has returned, number 1 is surely taken.
    EXPECT_EQ(ClaimInstance(dir, 1).Instance, INSTANCE_IN_USE);
    EndChild(child);
    // The file outlives its holder, so its mere existence must not count as in use.
    EXPECT_TRUE(QFileInfo::exists(dir + InstanceMarkerName(1)));
    EXPECT_EQ(ClaimInstance(dir, 1).Instance, 1);
}

TEST(InstanceMarker, TwoProcessesStartedTogetherGetDifferentNumbers)
{
    for (int round = 0; round < 20; ++round) {
        const QString dir = TestEnv::freshDir(QString("marker-race-%1").arg(round));
        Child a = StartClaimer(dir);
        Child b = StartClaimer(dir);
        ASSERT_GT(a.pid, 0);
        ASSERT_GT(b.pid, 0);
        ASSERT_EQ(::write(a.toChild, "g", 1), 1);
        ASSERT_EQ(::write(b.toChild, "g", 1), 1);
        // Either process may win, hence a set. Two equal numbers would collapse into one element,
        // and a failed child would add 0.
        const std::set<int> numbers{ReadNumber(a), ReadNumber(b)};
        EXPECT_EQ(numbers, (std::set<int>{1, 2})) << "round " << round;
        EndChild(a);
        EndChild(b);
    }
}
