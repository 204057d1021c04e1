#include "model/SharedTicker.h"

#include <QTimer>

#include <algorithm>

using Clock = std::chrono::steady_clock;

TTickDuty::TTickDuty(TSharedTicker& ticker, int intervalMs, std::function<void()> run)
    : m_ticker(ticker), m_interval(intervalMs), m_run(std::move(run))
{
}

TTickDuty::~TTickDuty()
{
    Stop();
}

void TTickDuty::Start()
{
    Stop();
    m_due = Clock::now() + m_interval;
    m_ticker.Add(*this);
}

void TTickDuty::Stop()
{
    if (Active())
        m_ticker.Remove(*this);
}

TSharedTicker& TSharedTicker::OfThisThread()
{
    thread_local TSharedTicker ticker;
    return ticker;
}

TSharedTicker::TSharedTicker() = default;

TSharedTicker::~TSharedTicker()
{
    for (TTickDuty* duty : m_duties)
        if (duty)
            duty->m_slot = TTickDuty::kNoSlot;
}

void TSharedTicker::Add(TTickDuty& duty)
{
    duty.m_slot = m_duties.size();
    m_duties.push_back(&duty);
    ++m_active;
    if (!m_timer || !m_timer->isActive() || duty.m_due < m_armed)
        ArmFor(duty.m_due);
}

void TSharedTicker::Remove(TTickDuty& duty)
{
    m_duties[duty.m_slot] = nullptr;
    duty.m_slot = TTickDuty::kNoSlot;
    --m_active;
    if (m_firing == 0 && m_duties.size() > 2 * m_active + 16)
        Compact();
    if (m_active > 0)
        return;
    if (m_firing > 0) {
        m_timer->stop(); // it is the sender of the pass that runs: it goes when the pass ends
        return;
    }
    m_duties.clear();
    m_timer.reset();
}

void TSharedTicker::Compact()
{
    std::size_t kept = 0;
    for (TTickDuty* duty : m_duties)
        if (duty) {
            duty->m_slot = kept;
            m_duties[kept++] = duty;
        }
    m_duties.resize(kept);
}

void TSharedTicker::Fire()
{
    ++m_firing;
    const Clock::time_point now = Clock::now();
    // Duties started by a handler of this pass wait for their own due time.
    const std::size_t count = m_duties.size();
    for (std::size_t i = 0; i < count && i < m_duties.size(); ++i) {
        TTickDuty* duty = m_duties[i];
        if (!duty || duty->m_due > now + duty->m_interval / 20)
            continue;
        // The next due time keeps the phase; a duty that fell a whole interval behind starts
        // again from now, as a timer does.
        duty->m_due += duty->m_interval;
        if (duty->m_due <= now)
            duty->m_due = now + duty->m_interval;
        duty->m_run(); // may stop or destroy any duty, this one too
    }
    if (--m_firing > 0)
        return;
    if (m_active == 0) {
        m_duties.clear();
        m_timer.release()->deleteLater(); // it is the sender of this very call
        return;
    }
    Compact();
    Clock::time_point next = Clock::time_point::max();
    for (const TTickDuty* duty : m_duties)
        next = std::min(next, duty->m_due);
    ArmFor(next);
}

void TSharedTicker::ArmFor(Clock::time_point due)
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { Fire(); });
    }
    m_armed = due;
    m_timer->start(std::chrono::ceil<std::chrono::milliseconds>(std::max(due - Clock::now(), Clock::duration::zero())));
}
