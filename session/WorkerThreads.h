#pragma once
// The console's worker threads as the start-up and the shutdown handle them: each is created
// stopped, started once, asked to stop and joined. The console session owns the set; a thread's own
// class (Nagios checks, distribution, notifiers, map sender) implements IWorkerThread.

#include <array>
#include <functional>
#include <memory>

class IStatusSink;

class IWorkerThread {
public:
    virtual ~IWorkerThread() = default;
    virtual void Start() = 0;
    // Never blocks; the thread's waits and transfers notice the request.
    virtual void RequestStop() noexcept = 0;
    // Returns once the thread has left its loop and touches nothing shared any more.
    virtual void Join() = 0;
};

// The six threads, in the order in which the shutdown asks them to stop.
enum class TWorker : int {
    NagiosMonitoring,
    MapAction,
    NagiosServerCheck,
    MainDistribution,
    NotifyMsg,
    NotifySms,
};
inline constexpr int WORKER_COUNT = 6;

// Makes each kind of thread, handing it the session's message sink; an empty maker means
// the console runs without that thread.
struct TWorkerFactory {
    using TMaker = std::function<std::unique_ptr<IWorkerThread>(IStatusSink& sink)>;
    std::array<TMaker, WORKER_COUNT> Make;
};

class TWorkerThreads {
public:
    TWorkerThreads(TWorkerFactory factory, IStatusSink& sink) : m_factory(std::move(factory)), m_sink(sink) {}
    ~TWorkerThreads() { StopAll(); }

    // Creates the thread (stopped); false when the console has no such thread.
    bool Create(TWorker worker);
    bool Start(TWorker worker);
    bool Exists(TWorker worker) const { return static_cast<bool>(m_threads[Index(worker)]); }

    // Every thread is asked to stop first, then each is joined and released, in shutdown order.
    void StopAll();

private:
    static int Index(TWorker worker) { return static_cast<int>(worker); }

    TWorkerFactory m_factory;
    IStatusSink& m_sink;
    std::array<std::unique_ptr<IWorkerThread>, WORKER_COUNT> m_threads;
};
