#pragma once
// When a limit of a local server acts against a stuck or runaway peer, it says so in one line,
// not one per connection it drops: after a line, further acts of that limit stay quiet for a
// minute. Header-only and without Qt: the IPC library, a shared library of its own, and the
// console's close endpoint use it alike. Owned by the server whose limit it reports; not locked.

#include <cstdint>

namespace Platform {

class TLimitNotice {
public:
    static constexpr std::int64_t QuietMs = 60000;

    // True when an act of the limit at nowMs (a monotonic clock) is to be reported.
    bool Due(std::int64_t nowMs)
    {
        if (m_said && nowMs - m_saidAtMs < QuietMs)
            return false;
        m_said = true;
        m_saidAtMs = nowMs;
        return true;
    }

private:
    bool m_said = false;
    std::int64_t m_saidAtMs = 0;
};

} // namespace Platform
