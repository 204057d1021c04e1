/*
 * Answers monitor queries from the list given to SetScreens when there is one, else from Qt, which
 * is asked anew on each call, so a monitor plugged in later shows in the next result.
 */
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace Platform {

namespace {

class TSystemScreens : public IScreens {
public:
    std::vector<TScreenInfo> Screens() const override
    {
        std::vector<TScreenInfo> out;
        // With no application object, or one without a GUI, the cast gives null and the list stays
        // empty.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return out;
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* s : QGuiApplication::screens())
            out.push_back({s->geometry(), s->availableGeometry(), s == primary});
        return out;
    }
};

std::shared_ptr<const IScreens> g_screens;

} // namespace

const IScreens& CurrentScreens()
{
    static const TSystemScreens system;
    return g_screens ? *g_screens : system;
}

void SetScreens(std::shared_ptr<const IScreens> screens)
{
    g_screens = std::move(screens);
}

} // namespace Platform
