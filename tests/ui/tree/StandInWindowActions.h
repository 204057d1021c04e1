#pragma once
// The main window's actions for a tree frame without the window (tests, benchmarks): stand-ins
// named as the window names its own, which only tell who asks that they were triggered.

#include "ui/tree/AgentTreeActions.h"
#include "ui/NamedAction.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>

// The main window's actions as stand-ins on owner, each named after its handler and telling
// triggered that name when it is triggered. A handler in own runs that slot as well, as the
// window's own command does.
inline TAgentTreeWindowActions StandInWindowActions(QObject& owner, std::function<void(const QString&)> triggered = {},
                                                    std::map<QString, std::function<void()>> own = {})
{
    TAgentTreeWindowActions actions;
    for (const TAgentTreeWindowAction& member : AgentTreeWindowActionList) {
        const QString name = QString::fromLatin1(member.Handler);
        const auto it = own.find(name);
        std::function<void()> slot = it == own.end() ? std::function<void()>{} : it->second;
        actions.*member.Member = MakeNamedAction(&owner, name, QString::fromLatin1(member.Text), [name, triggered, slot] {
            if (triggered)
                triggered(name);
            if (slot)
                slot();
        });
    }
    return actions;
}
