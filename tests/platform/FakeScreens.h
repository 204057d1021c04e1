#pragma once
// Puts a fixed monitor list in place of the system's for the lifetime of the object.

#include "platform/Screens.h"

#include <memory>
#include <vector>

class FakeScreens {
public:
    explicit FakeScreens(std::vector<Platform::TScreenInfo> screens)
    {
        Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::move(screens)));
    }
    ~FakeScreens() { Platform::SetScreens(nullptr); }
    FakeScreens(const FakeScreens&) = delete;
    FakeScreens& operator=(const FakeScreens&) = delete;
};

// A monitor whose work area leaves out a task bar of taskBar pixels at the bottom.
inline Platform::TScreenInfo Monitor(int x, int y, int w, int h, int taskBar = 0, bool primary = false)
{
    return {QRect(x, y, w, h), QRect(x, y, w, h - taskBar), primary};
}
