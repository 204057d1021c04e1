// The position index of the model's lists: every lookup answers what a walk of the list would
// (the first entry holding the object or the index), whatever happened to the list since the last
// lookup: entries appended one by one as a load does, removed or moved behind its back, the list
// emptied and filled again with indexes that come back.
#include "model/ListIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

struct TItem {
    int32_t Id;
};

struct TItemTraits {
    using Ref = std::shared_ptr<TItem>;
    using Object = TItem;
    static const TItem* ObjectOf(const Ref& e) { return e.get(); }
    static int32_t IdOf(const TItem& item) { return item.Id; }
};

using TItems = std::vector<std::shared_ptr<TItem>>;

// What the index must answer: the walk.
std::shared_ptr<TItem> WalkById(const TItems& items, int32_t id)
{
    const auto it = std::find_if(items.begin(), items.end(), [id](const auto& e) { return e && e->Id == id; });
    return it == items.end() ? nullptr : *it;
}

void ExpectAsTheWalk(TListIndex<TItemTraits>& index, const TItems& items, const TItems& gone)
{
    for (const auto& e : items)
        if (e) {
            EXPECT_EQ(index.ByObject(items, e.get()), e) << "object of id " << e->Id;
            EXPECT_EQ(index.ById(items, e->Id), WalkById(items, e->Id)) << "id " << e->Id;
        }
    for (const auto& e : gone)
        EXPECT_EQ(index.ByObject(items, e.get()), nullptr) << "gone id " << e->Id;
    EXPECT_EQ(index.ById(items, 999), nullptr);
}

std::shared_ptr<TItem> Make(int32_t id)
{
    return std::make_shared<TItem>(TItem{id});
}

TEST(ListIndex, AnswersAsAWalkOfTheListThroughEveryKindOfChange)
{
    TListIndex<TItemTraits> index;
    TItems items;
    TItems gone;
    // Appended one by one, each looked up at once.
    for (int32_t id = 0; id < 50; ++id) {
        items.push_back(Make(id));
        EXPECT_EQ(index.ByObject(items, items.back().get()), items.back());
        EXPECT_EQ(index.ById(items, id), items.back());
    }
    ExpectAsTheWalk(index, items, gone);

    // Removed in the middle, then more appended: the positions after it moved.
    gone.push_back(items[10]);
    items.erase(items.begin() + 10);
    items.push_back(Make(50));
    items.push_back(nullptr); // an empty entry is skipped
    ExpectAsTheWalk(index, items, gone);

    // Moved: the last entry put first.
    std::rotate(items.begin(), items.end() - 2, items.end() - 1);
    ExpectAsTheWalk(index, items, gone);

    // Emptied and filled again, larger, the indexes coming back with new objects.
    gone.insert(gone.end(), items.begin(), items.end());
    gone.erase(std::remove(gone.begin(), gone.end(), nullptr), gone.end());
    items.clear();
    for (int32_t id = 0; id < 80; ++id)
        items.push_back(Make(id));
    ExpectAsTheWalk(index, items, gone);

    // Two entries with one index: the first is the answer, also after it moved behind the other.
    items.push_back(Make(5));
    ExpectAsTheWalk(index, items, gone);
    std::swap(items[5], items.back());
    ExpectAsTheWalk(index, items, gone);

    // Indexes from a file: negative, the extremes, and thousands a power of two apart (all alike
    // in their low bits), each known after one walk.
    gone.insert(gone.end(), items.begin(), items.end());
    items.clear();
    for (const int32_t id : {-1, INT32_MIN, INT32_MAX, 0})
        items.push_back(Make(id));
    for (int32_t k = 1; k <= 3000; ++k)
        items.push_back(Make(k << 16));
    ExpectAsTheWalk(index, items, gone);
    EXPECT_EQ(index.ById(items, 1 << 15), nullptr);
}

} // namespace
