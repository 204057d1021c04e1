/*
 * NextUniqueId returns the global NextServerId and then raises it by one.
 */
#include "model/NetworkState.h"

#include <gtest/gtest.h>

TEST(ModelGlobals, NextUniqueIdCountsFromZero)
{
    NextServerId = 0;
    EXPECT_EQ(NextUniqueId(), 0);
    EXPECT_EQ(NextUniqueId(), 1);
    EXPECT_EQ(NextUniqueId(), 2);
    EXPECT_EQ(NextServerId, 3);
}
