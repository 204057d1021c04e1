#pragma once
// A list shared between threads, guarded by one lock. A pass over the list holds the lock for the
// whole pass (LockList or withLock) and must not lock the same list again: the lock is not
// re-entrant, and a nested lock from the same thread stops the program with a message instead of
// hanging. Never call out to code that may lock the list while holding it; collect under the lock
// and act after. A consumer thread can sleep until the list holds what it waits for (WaitUntil):
// every unlock wakes such a waiter, so a producer that appends under the lock needs to do nothing
// more.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

template <class T>
class TThreadList {
public:
    using Container = std::vector<T>;

    // The list locked for one pass; unlocked when it goes out of scope.
    class Locked {
    public:
        Container& operator*() const { return m_list->m_items; }
        Container* operator->() const { return &m_list->m_items; }
        Locked(Locked&& other) noexcept : m_list(other.m_list) { other.m_list = nullptr; }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        Locked& operator=(Locked&&) = delete;
        ~Locked()
        {
            if (m_list)
                m_list->unlock();
        }

    private:
        friend class TThreadList;
        explicit Locked(TThreadList* list) : m_list(list) {}
        TThreadList* m_list;
    };

    TThreadList() = default;
    TThreadList(const TThreadList&) = delete;
    TThreadList& operator=(const TThreadList&) = delete;

    Locked LockList()
    {
        lock();
        return Locked(this);
    }

    // Runs fn(container) with the list locked and returns its result.
    template <class F>
    decltype(auto) withLock(F&& fn)
    {
        Locked locked = LockList();
        return fn(*locked);
    }

    // A copy of the elements taken under the lock.
    Container Snapshot() { return withLock([](Container& items) { return items; }); }

    std::size_t Count() { return withLock([](Container& items) { return items.size(); }); }

    void Add(T item)
    {
        withLock([&](Container& items) { items.push_back(std::move(item)); });
    }

    // Appends the item unless an equal one is in the list already; true when appended.
    bool AddUnique(const T& item)
    {
        return withLock([&](Container& items) {
            if (std::find(items.begin(), items.end(), item) != items.end())
                return false;
            items.push_back(item);
            return true;
        });
    }

    // Removes every element equal to item; true when one was there.
    bool Remove(const T& item)
    {
        return withLock([&](Container& items) {
            const auto before = items.size();
            items.erase(std::remove(items.begin(), items.end(), item), items.end());
            return items.size() != before;
        });
    }

    bool Contains(const T& item)
    {
        return withLock([&](Container& items) { return std::find(items.begin(), items.end(), item) != items.end(); });
    }

    // Blocks until ready(container) holds, tested under the lock at once and after every unlock
    // by another thread, or until stop is requested. Returns with the list unlocked.
    template <class Pred>
    void WaitUntil(const std::stop_token& stop, Pred ready)
    {
        WaitLock waitLock{this};
        std::unique_lock lock(waitLock);
        m_waiters.fetch_add(1);
        m_changed.wait(lock, stop, [&] { return ready(static_cast<const Container&>(m_items)); });
        m_waiters.fetch_sub(1);
    }

    // Wakes the waiters of WaitUntil to test their condition again, for a change that is not made
    // under the list's lock (a flag beside the list).
    void WakeWaiters()
    {
        lock();
        unlock();
    }

    // Empties the list. The elements are destroyed after the lock is released, so that an element
    // whose destructor touches this list again does not lock it twice.
    void Clear()
    {
        Container gone;
        withLock([&](Container& items) { gone.swap(items); });
    }

private:
    void lock()
    {
        if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            std::fputs("TThreadList: the same thread locked a list twice\n", stderr);
            std::abort();
        }
        m_mutex.lock();
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void unlock()
    {
        unlockQuietly();
        if (m_waiters.load() > 0)
            m_changed.notify_all();
    }
    void unlockQuietly()
    {
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    // The lock as the waiter's condition takes and gives it back: its own unlock must not wake
    // the condition it is about to wait on.
    struct WaitLock {
        TThreadList* list;
        void lock() { list->lock(); }
        void unlock() { list->unlockQuietly(); }
    };

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::atomic<int> m_waiters{0};
    std::atomic<std::thread::id> m_owner{};
    Container m_items;
};
