#pragma once
// The main window's actions for a tree frame without the window (tests, benchmarks): stand-ins
// named as the window names its own, which only tell who asks that they were triggered.

#include "ui/tree/AgentTreeActions.h"
#include "ui/NamedAction.h"

#include <QObject>
#include <QString>

#include <functional>

// The main window's actions as stand-ins on owner, each named after its handler and telling
// triggered that name when it is triggered.
inline TAgentTreeWindowActions StandInWindowActions(QObject& owner, std::function<void(const QString&)> triggered = {})
{
    TAgentTreeWindowActions actions;
    for (const TAgentTreeWindowAction& member : AgentTreeWindowActionList) {
        const QString name = QString::fromLatin1(member.Handler);
        actions.*member.Member = MakeNamedAction(&owner, name, QString::fromLatin1(member.Text), [name, triggered] {
            if (triggered)
                triggered(name);
        });
    }
    return actions;
}
