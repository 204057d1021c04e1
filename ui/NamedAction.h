#pragma once
// A command as a QAction named after the handler that is its slot (its object name), so that a
// menu entry, a tool button and a key all trigger the same action and a test finds it by that
// name. The action belongs to owner, where the command's work is done; window thread only.

#include <QAction>
#include <QObject>
#include <QString>

template <typename Owner, typename Slot>
QAction* MakeNamedAction(Owner* owner, const QString& handler, const QString& text, Slot slot)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(handler);
    QObject::connect(action, &QAction::triggered, owner, slot);
    return action;
}
