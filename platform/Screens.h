#pragma once
// The display monitors as the system lists them (Qt's screens), behind an interface so that
// tests can put in a fixed list. Rectangles are in virtual-desktop pixels.

#include <QRect>

#include <memory>
#include <vector>

namespace Platform {

struct TScreenInfo {
    QRect geometry;  // the whole monitor
    QRect available; // the monitor without panels and task bars
    bool primary = false;
};

class IScreens {
public:
    virtual ~IScreens() = default;
    // In the system's order, the primary monitor first; empty without a GUI application.
    virtual std::vector<TScreenInfo> Screens() const = 0;
};

// The list in use: the system's unless a test set its own.
const IScreens& CurrentScreens();

// Replaces the list in use (nullptr restores the system's). Not thread-safe: set it before use.
void SetScreens(std::shared_ptr<const IScreens> screens);

// A fixed list, for tests and for callers that computed one themselves.
class TFixedScreens : public IScreens {
public:
    explicit TFixedScreens(std::vector<TScreenInfo> screens) : m_screens(std::move(screens)) {}
    std::vector<TScreenInfo> Screens() const override { return m_screens; }

private:
    std::vector<TScreenInfo> m_screens;
};

} // namespace Platform
