#include "model/XmlDocPool.h"

#include <gtest/gtest.h>

TEST(XmlDocPoolTest, HoldsOneToTwoHundredEmptyDocumentsNumberedInOrder)
{
    const std::pair<int, int> cases[] = { { -5, 1 }, { 0, 1 }, { 1, 1 }, { 20, 20 }, { 200, 200 }, { 201, 200 } };
    for (const auto& [asked, held] : cases) {
        TXmlDocPool pool(asked);
        EXPECT_EQ(pool.Count(), held) << asked;
    }
    TXmlDocPool pool(3);
    EXPECT_TRUE(pool.AddDoc());
    pool.List().withLock([](auto& entries) {
        ASSERT_EQ(entries.size(), 4u);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->Index, static_cast<int32_t>(i));
            EXPECT_FALSE(entries[i]->InUse);
            ASSERT_TRUE(entries[i]->Doc);
            EXPECT_TRUE(entries[i]->Doc->isNull());
        }
    });
}
