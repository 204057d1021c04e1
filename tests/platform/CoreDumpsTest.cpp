#include "platform/CoreDumps.h"

#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs ForbidCoreDumps in a child process (it cannot be undone) and tells what the child saw:
// 1 no core and not dumpable, 2 both left as they were, 0 anything else.
int OutcomeInChild()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit before{};
        ::getrlimit(RLIMIT_CORE, &before);
        Platform::ForbidCoreDumps();
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        if (after.rlim_cur == 0 && after.rlim_max == 0 && dumpable == 0)
            ::_exit(1);
        if (after.rlim_cur == before.rlim_cur && after.rlim_max == before.rlim_max && dumpable == 1)
            ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CoreDumpsTest, SwitchedOffUnlessTheDebuggingSwitchIsOne)
{
    const struct {
        const char* value; // nullptr: unset
        int outcome;
    } cases[] = {{nullptr, 1}, {"0", 1}, {"yes", 1}, {"1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "<unset>");
        ScopedEnv allow(Platform::ALLOW_CORE_VARIABLE, c.value);
        EXPECT_EQ(OutcomeInChild(), c.outcome);
    }
}
