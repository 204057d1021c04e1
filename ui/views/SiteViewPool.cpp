/*
 * Builds its full set of tiles in the constructor and then lends them by flipping an in-use mark,
 * so no tile is made or freed until the pool itself goes. A tile's number is its position in the
 * list. The list methods each take the lock themselves, and a QMutex is not recursive by default,
 * so none of them may call another while holding it.
 */
#include "ui/views/SiteViewPool.h"

#include "ui/views/SNMPClient_Frame.h"

#include <QMutexLocker>

#include <algorithm>

int TSiteViewPool::ClampCount(int count)
{
    // At least one tile is made even for a count of 0 or less, which the constructor relies on
    // when it calls front(); 5000 gives 2000.
    return std::max(1, std::min(count, MaxTiles));
}

TSiteViewPool::TSiteViewPool(IViewHost& host, int count, const std::function<void(int)>& progress) : m_host(host)
{
    const int n = ClampCount(count);
    m_entries.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        AddFrame();
        // The first tile's picture makes what every tile paints alike, so that no window's first
        // open draws it.
        if (i == 0)
            m_entries.front().Frame->PrepareLooks();
        // For three tiles the calls are 200, 1 and 2: the first tile reports 200 in place of its
        // number 0.
        if (progress)
            progress(i == 0 ? 200 : i);
    }
}

TSiteViewPool::~TSiteViewPool()
{
    QMutexLocker lock(&m_lock);
    // A tile still parented to a window is taken off it first, so that only the pool frees it.
    for (TEntry& entry : m_entries)
        if (entry.Frame)
            entry.Frame->setParent(nullptr);
    m_entries.clear();
}

void TSiteViewPool::AddFrame()
{
    QMutexLocker lock(&m_lock);
    TEntry entry;
    // Read before the push, so the size is the new tile's position, and the names run from
    // ClientFrame_0.
    entry.Index = static_cast<int>(m_entries.size());
    entry.Frame = std::make_unique<TSNMPClient_Frame>(m_host);
    entry.Frame->setObjectName(QStringLiteral("ClientFrame_") + QString::number(entry.Index));
    m_entries.push_back(std::move(entry));
}

TSNMPClient_Frame* TSiteViewPool::Acquire()
{
    QMutexLocker lock(&m_lock);
    for (TEntry& entry : m_entries)
        if (!entry.InUse) {
            entry.InUse = true;
            return entry.Frame.get();
        }
    return nullptr;
}

// Only the mark changes: the tile keeps its parent and contents, and a second release of a free
// tile has no effect.
void TSiteViewPool::Release(TSNMPClient_Frame* frame)
{
    QMutexLocker lock(&m_lock);
    for (TEntry& entry : m_entries)
        if (entry.Frame.get() == frame)
            entry.InUse = false;
}

void TSiteViewPool::ReleaseAll()
{
    QMutexLocker lock(&m_lock);
    for (TEntry& entry : m_entries)
        entry.InUse = false;
}

int TSiteViewPool::Count() const
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_entries.size());
}

int TSiteViewPool::InUseCount() const
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const TEntry& e) { return e.InUse; }));
}

bool TSiteViewPool::Owns(const TSNMPClient_Frame* frame) const
{
    QMutexLocker lock(&m_lock);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const TEntry& e) { return e.Frame.get() == frame; });
}
