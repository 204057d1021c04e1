#pragma once
// Where each entry stands in a list of the network model (AgentList, ClusterList), so that a
// lookup by object or by index is one probe instead of a walk of the list (the window thread looks
// agents and clusters up for every message and tick about them). The lists are changed in several
// places, so a probe checks the position it finds and, when the list has changed since, takes the
// positions again. Owned by the registry; used only where the list is held (AgentList locked,
// ClusterList in the window thread).

#include "model/AgentEntries.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Traits: Ref (the list's element), Object (what an entry holds), ObjectOf(ref) (none for an
// empty entry) and IdOf(object) (its index).
template <class Traits>
class TListIndex {
public:
    using Ref = typename Traits::Ref;
    using Object = typename Traits::Object;

    // The first entry that holds that object; none when absent.
    Ref ByObject(const std::vector<Ref>& items, const Object* object)
    {
        if (!object)
            return nullptr;
        return Find(items, m_byObject, object, [object](const Ref& e) { return Traits::ObjectOf(e) == object; });
    }
    // The first entry whose object has that index; none when absent.
    Ref ById(const std::vector<Ref>& items, int32_t index)
    {
        return Find(items, m_byId, index, [index](const Ref& e) {
            const Object* object = Traits::ObjectOf(e);
            return object && Traits::IdOf(*object) == index;
        });
    }

    // Asks for the slot that a lookup of that index reads first, for a walk that looks up many
    // agents in a row; reads no slot.
    void WarmById(int32_t index) const { m_byId.Warm(index); }

private:
    // Key -> position, open addressing in one array: a probe reads one slot or a few in a row,
    // where a node-based map reads a bucket and then a node elsewhere (a connect of every agent
    // probes once per agent). Only filled and emptied, never erased from.
    template <class Key>
    class TPositions {
    public:
        const std::size_t* Find(const Key& key) const
        {
            if (m_slots.empty())
                return nullptr;
            for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
                const TSlot& slot = m_slots[i];
                if (slot.Position == kEmpty)
                    return nullptr;
                if (slot.Stored == key)
                    return &slot.Position;
            }
        }
        void Warm(const Key& key) const
        {
            if (!m_slots.empty())
                __builtin_prefetch(&m_slots[Home(key)]);
        }
        // Keeps the first position of a key, as the walk finds the first entry.
        void Emplace(const Key& key, std::size_t position)
        {
            if ((m_count + 1) * 2 > m_slots.size())
                Grow();
            for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
                TSlot& slot = m_slots[i];
                if (slot.Position == kEmpty) {
                    slot = TSlot{key, position};
                    ++m_count;
                    return;
                }
                if (slot.Stored == key)
                    return;
            }
        }
        // Empty again; the next fill grows from a small table, so a list that became short
        // is not probed in the table of its longest size.
        void Clear()
        {
            m_slots.clear();
            m_mask = 0;
            m_shift = 64;
            m_count = 0;
        }

    private:
        static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
        struct TSlot {
            Key Stored{};
            std::size_t Position = kEmpty;
        };
        // Fibonacci hashing: the high bits of the product, so that indexes or addresses with a
        // common stride do not pile up on a few slots.
        std::size_t Home(const Key& key) const
        {
            std::uint64_t bits;
            if constexpr (std::is_pointer_v<Key>)
                bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
            else
                bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key));
            return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
        }
        void Grow()
        {
            std::vector<TSlot> old = std::move(m_slots);
            const std::size_t size = std::max<std::size_t>(16, old.size() * 2);
            m_slots.assign(size, TSlot{});
            m_mask = size - 1;
            m_shift = 64 - static_cast<unsigned>(std::countr_zero(size));
            m_count = 0;
            for (const TSlot& slot : old)
                if (slot.Position != kEmpty)
                    Emplace(slot.Stored, slot.Position);
        }

        std::vector<TSlot> m_slots;
        std::size_t m_mask = 0;
        unsigned m_shift = 64;
        std::size_t m_count = 0;
    };

    template <class Key, class Match>
    Ref Find(const std::vector<Ref>& items, const TPositions<Key>& map, const Key& key, Match match)
    {
        const std::size_t* position = map.Find(key);
        if (position && *position < items.size() && match(items[*position]))
            return items[*position];
        // A key never seen is looked for first among the entries appended since the positions
        // were taken: a list that only grows (the load adds its agents one by one and each is
        // looked up) then costs no walk of what is already known.
        if (!position && m_known < items.size()) {
            const auto tail = std::find_if(items.begin() + static_cast<std::ptrdiff_t>(m_known), items.end(), match);
            if (tail != items.end()) {
                Ref entry = *tail;
                Take(items, m_known);
                return entry;
            }
        }
        // Not where it was, or not known: the list has changed, or the entry is not in it.
        const auto found = std::find_if(items.begin(), items.end(), match);
        if (found == items.end())
            return nullptr;
        Ref entry = *found;
        m_byObject.Clear();
        m_byId.Clear();
        Take(items, 0);
        return entry;
    }
    // The positions of the entries from `from` on; those before are kept.
    void Take(const std::vector<Ref>& items, std::size_t from)
    {
        for (std::size_t i = from; i < items.size(); ++i) {
            const Object* object = Traits::ObjectOf(items[i]);
            if (!object)
                continue;
            m_byObject.Emplace(object, i);
            m_byId.Emplace(Traits::IdOf(*object), i);
        }
        m_known = items.size();
    }

    TPositions<const Object*> m_byObject;
    TPositions<int32_t> m_byId;
    std::size_t m_known = 0; // the list's size when the positions were last taken
};

struct TAgentListTraits {
    using Ref = TAgentEntryRef;
    using Object = TVeskAgent;
    static const TVeskAgent* ObjectOf(const TAgentEntryRef& e) { return e ? e->Agent.get() : nullptr; }
    static int32_t IdOf(const TVeskAgent& agent) { return agent.Data.Index; }
};

struct TClusterListTraits {
    using Ref = TClusterEntryRef;
    using Object = TVeskCluster;
    static const TVeskCluster* ObjectOf(const TClusterEntryRef& e) { return e ? e->Cluster.get() : nullptr; }
    static int32_t IdOf(const TVeskCluster& cluster) { return cluster.Data.Index; }
};

using TAgentListIndex = TListIndex<TAgentListTraits>;
using TClusterListIndex = TListIndex<TClusterListTraits>;
