#pragma once
// A thread-safe pool of empty XML documents, made by the console session at its creation (20 of
// them) and freed by its shutdown. Nothing takes a document from it yet; entries keep their place
// number and an in-use mark for the code that will. Created and freed by the window thread.

#include "common/ThreadList.h"

#include <QDomDocument>

#include <memory>

struct TXmlDocPoolEntry {
    std::unique_ptr<QDomDocument> Doc; // owned by the pool
    bool InUse = false;
    int32_t Index = 0; // the entry's place in the list when it was added
};

class TXmlDocPool {
public:
    // count is held to 1..200.
    explicit TXmlDocPool(int count);
    ~TXmlDocPool();
    TXmlDocPool(const TXmlDocPool&) = delete;
    TXmlDocPool& operator=(const TXmlDocPool&) = delete;

    static int ClampCount(int count);
    bool AddDoc();
    int Count() { return static_cast<int>(m_list.LockList()->size()); }
    TThreadList<std::unique_ptr<TXmlDocPoolEntry>>& List() { return m_list; }

private:
    TThreadList<std::unique_ptr<TXmlDocPoolEntry>> m_list;
};
