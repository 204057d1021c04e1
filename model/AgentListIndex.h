#pragma once
// Where each agent stands in AgentList, so that a lookup by agent object or by agent index is one
// probe instead of a walk of the list (the window thread looks agents up for every message and
// tick about them). AgentList is changed in several places, so a probe checks the position it
// finds and, when the list has changed since, takes the positions again. Owned by the registry;
// used only while AgentList is locked.

#include "model/AgentEntries.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TAgentListIndex {
public:
    // The first entry whose agent is that object; none when absent.
    TAgentEntryRef ByAgent(const std::vector<TAgentEntryRef>& items, const TVeskAgent* agent);
    // The first entry that has an agent with that index; none when absent.
    TAgentEntryRef ById(const std::vector<TAgentEntryRef>& items, int32_t index);

private:
    template <class Key, class Match>
    TAgentEntryRef Find(const std::vector<TAgentEntryRef>& items, const std::unordered_map<Key, std::size_t>& map,
                        const Key& key, Match match);
    void Rebuild(const std::vector<TAgentEntryRef>& items);

    std::unordered_map<const TVeskAgent*, std::size_t> m_byAgent;
    std::unordered_map<int32_t, std::size_t> m_byId;
};
