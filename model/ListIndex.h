#pragma once
// Where each entry stands in a list of the network model (AgentList, ClusterList), so that a
// lookup by object or by index is one probe instead of a walk of the list (the window thread looks
// agents and clusters up for every message and tick about them). The lists are changed in several
// places, so a probe checks the position it finds and, when the list has changed since, takes the
// positions again. Owned by the registry; used only where the list is held (AgentList locked,
// ClusterList in the window thread).

#include "model/AgentEntries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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

private:
    template <class Key, class Match>
    Ref Find(const std::vector<Ref>& items, const std::unordered_map<Key, std::size_t>& map, const Key& key, Match match)
    {
        const auto it = map.find(key);
        if (it != map.end() && it->second < items.size() && match(items[it->second]))
            return items[it->second];
        // A key never seen is looked for first among the entries appended since the positions
        // were taken: a list that only grows (the load adds its agents one by one and each is
        // looked up) then costs no walk of what is already known.
        if (it == map.end() && m_known < items.size()) {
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
        m_byObject.clear();
        m_byId.clear();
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
            // emplace keeps the first position of a key, as the walk finds the first entry.
            m_byObject.emplace(object, i);
            m_byId.emplace(Traits::IdOf(*object), i);
        }
        m_known = items.size();
    }

    std::unordered_map<const Object*, std::size_t> m_byObject;
    std::unordered_map<int32_t, std::size_t> m_byId;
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
