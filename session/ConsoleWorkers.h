#pragma once
// The worker threads this console has, as the console session's thread set makes them.

#include "session/WorkerThreads.h"

#include <functional>
#include <utility>

class TNetworkState;
class TVeskAgent;

// A thread class whose Stop() asks its loop to end and waits for it, as one worker of the set.
// Its waits and transfers notice the stop, so stopping one after the other stays short.
template <class T>
class TJoiningWorker : public IWorkerThread {
public:
    template <class... Args>
    explicit TJoiningWorker(Args&&... args) : m_thread(std::forward<Args>(args)...) {}
    void Start() override { m_thread.Start(); }
    void RequestStop() noexcept override {}
    void Join() override { m_thread.Stop(); }

private:
    T m_thread;
};

// Makers of every thread the console has, working on the network's lists (borrowed for the whole
// run); the others stay empty. resetAgentState hands the monitoring thread's state reset of an
// agent to the window thread.
TWorkerFactory ConsoleWorkers(TNetworkState& network, std::function<void(TVeskAgent*)> resetAgentState);

// Adds the map sender of console instance `instance`, which reads the network's agents and their
// state images from `images` (both owned by the caller for the whole run).
class TMapStateImages;
void AddMapSender(TWorkerFactory& factory, TNetworkState& network, int instance, const TMapStateImages* images);
