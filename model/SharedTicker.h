#pragma once
// Once-a-second duties of many objects on one timer of the window thread. Every cluster has two
// such duties (its agents' monitor tick and its repaint tick); thousands of timers of their own
// made every start and stop of any timer of the thread search them all, and woke the thread once
// for each. A duty keeps its own interval and phase, counted from its own start, as a timer of
// its own would: the ticker fires at the earliest due time and runs every duty due by then, within
// the twentieth of the interval that a coarse timer allows itself anyway.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

class TSharedTicker;

// One duty. Started and stopped in the thread of its ticker; stops itself when destroyed.
class TTickDuty {
public:
    TTickDuty(TSharedTicker& ticker, int intervalMs, std::function<void()> run);
    ~TTickDuty();
    TTickDuty(const TTickDuty&) = delete;
    TTickDuty& operator=(const TTickDuty&) = delete;

    void Start(); // (again) one interval from now, as QTimer::start
    void Stop();
    bool Active() const { return m_slot != kNoSlot; }

private:
    friend class TSharedTicker;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    TSharedTicker& m_ticker;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_run;
    std::chrono::steady_clock::time_point m_due;
    std::size_t m_slot = kNoSlot; // where the ticker lists it
};

class TSharedTicker {
public:
    // The ticker of the calling thread.
    static TSharedTicker& OfThisThread();

    TSharedTicker();
    ~TSharedTicker();
    TSharedTicker(const TSharedTicker&) = delete;
    TSharedTicker& operator=(const TSharedTicker&) = delete;

    std::size_t ActiveCount() const { return m_active; }

private:
    friend class TTickDuty;
    void Add(TTickDuty& duty);
    void Remove(TTickDuty& duty);
    void Fire();
    void Compact();
    void ArmFor(std::chrono::steady_clock::time_point due);

    std::vector<TTickDuty*> m_duties; // in start order; a stopped duty leaves a hole until compacted
    std::size_t m_active = 0;
    int m_firing = 0; // a duty's handler may run an event loop of its own
    std::unique_ptr<QTimer> m_timer; // exists while some duty is active
    std::chrono::steady_clock::time_point m_armed; // when it fires next
};
