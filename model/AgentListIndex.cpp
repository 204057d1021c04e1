#include "model/AgentListIndex.h"

#include <algorithm>

template <class Key, class Match>
TAgentEntryRef TAgentListIndex::Find(const std::vector<TAgentEntryRef>& items,
                                     const std::unordered_map<Key, std::size_t>& map, const Key& key, Match match)
{
    if (const auto it = map.find(key); it != map.end() && it->second < items.size() && match(items[it->second]))
        return items[it->second];
    // Not where it was, or not known: the list has changed, or the agent is not in it.
    const auto found = std::find_if(items.begin(), items.end(), match);
    if (found == items.end())
        return nullptr;
    TAgentEntryRef entry = *found;
    Rebuild(items);
    return entry;
}

TAgentEntryRef TAgentListIndex::ByAgent(const std::vector<TAgentEntryRef>& items, const TVeskAgent* agent)
{
    if (!agent)
        return nullptr;
    return Find(items, m_byAgent, agent, [agent](const TAgentEntryRef& e) { return e && e->Agent.get() == agent; });
}

TAgentEntryRef TAgentListIndex::ById(const std::vector<TAgentEntryRef>& items, int32_t index)
{
    return Find(items, m_byId, index,
                [index](const TAgentEntryRef& e) { return e && e->Agent && e->Agent->Data.Index == index; });
}

void TAgentListIndex::Rebuild(const std::vector<TAgentEntryRef>& items)
{
    m_byAgent.clear();
    m_byId.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i] || !items[i]->Agent)
            continue;
        // emplace keeps the first position of a key, as the walk finds the first entry.
        m_byAgent.emplace(items[i]->Agent.get(), i);
        m_byId.emplace(items[i]->Agent->Data.Index, i);
    }
}
