#pragma once
// The site tiles of the cluster site windows, made once at start-up and lent to agents: the pool
// owns every tile (a window only parents the ones it shows and detaches them before it goes).
// Window thread only; the list lock keeps each operation whole.

#include <QMutex>

#include <functional>
#include <memory>
#include <vector>

class IViewHost;
class TSNMPClient_Frame;

class TSiteViewPool {
public:
    static constexpr int MaxTiles = 2000;
    // The number of tiles a pool made for count holds.
    static int ClampCount(int count);

    // progress receives 200 after the first tile and each further tile's number.
    TSiteViewPool(IViewHost& host, int count, const std::function<void(int)>& progress = {});
    ~TSiteViewPool();
    TSiteViewPool(const TSiteViewPool&) = delete;
    TSiteViewPool& operator=(const TSiteViewPool&) = delete;

    // The free tile with the lowest number, marked in use; none when every tile is lent.
    TSNMPClient_Frame* Acquire();
    // A tile that is not the pool's changes nothing.
    void Release(TSNMPClient_Frame* frame);
    void ReleaseAll();
    int Count() const;
    int InUseCount() const;
    bool Owns(const TSNMPClient_Frame* frame) const;

private:
    struct TEntry {
        std::unique_ptr<TSNMPClient_Frame> Frame;
        bool InUse = false;
        int Index = 0;
    };
    void AddFrame();

    IViewHost& m_host;
    mutable QMutex m_lock;
    std::vector<TEntry> m_entries;
};
