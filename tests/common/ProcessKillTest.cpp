// Ending the process of a window: without a window of ours nothing ends. (Ending the own
// program through its window is tested with the console, which has windows.)
#include "common/ProcessKill.h"

#include <gtest/gtest.h>

TEST(ProcessKill, NoWindowEndsNothing)
{
    EXPECT_FALSE(KillWindowProcess(nullptr));
    // A pointer that is no window of this program is never followed.
    int notAWindow = 0;
    EXPECT_FALSE(KillWindowProcess(reinterpret_cast<const QWindow*>(&notAWindow)));
}
