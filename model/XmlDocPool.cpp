/*
 * Fills a lock-guarded list with empty XML documents at construction and empties it at
 * destruction.
 */
#include "model/XmlDocPool.h"

#include <algorithm>

TXmlDocPool::TXmlDocPool(int count)
{
    // Clamped first, so a count of 0 still makes one document and 500 makes 200.
    for (int i = ClampCount(count); i > 0; --i)
        AddDoc();
}

TXmlDocPool::~TXmlDocPool()
{
    m_list.withLock([](auto& entries) { entries.clear(); });
}

int TXmlDocPool::ClampCount(int count)
{
    return std::clamp(count, 1, 200);
}

bool TXmlDocPool::AddDoc()
{
    return m_list.withLock([](auto& entries) {
        auto entry = std::make_unique<TXmlDocPoolEntry>();
        entry->Doc = std::make_unique<QDomDocument>();
        entry->Index = static_cast<int32_t>(entries.size());
        entries.push_back(std::move(entry));
        return true;
    });
}
