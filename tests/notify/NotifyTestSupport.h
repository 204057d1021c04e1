#pragma once
// Helpers of the notifier tests: agents with receivers, published settings and a fixed clock,
// each restored when the test ends.

#include "common/DateTime.h"
#include "platform/WallClock.h"
#include "common/Settings.h"
#include "model/VeskAgent.h"

#include <QStringList>

#include <memory>

inline std::shared_ptr<TVeskAgent> NotifyAgent(const QString& name, const QStringList& mailTo,
                                               const QStringList& smsTo = {}, const QString& caption = {})
{
    auto agent = std::make_shared<TVeskAgent>(1);
    agent->Data.Info.Name = name;
    agent->Data.MailCaption = caption;
    agent->Data.SmsCaption = caption;
    for (const QString& to : mailTo)
        agent->Data.MailReceivers->push_back({to, {}});
    for (const QString& to : smsTo)
        agent->Data.SmsReceivers->push_back({to, {}});
    return agent;
}

// Publishes settings for the test and a fixed "now"; both are reset at the end.
class TNotifyEnvironment {
public:
    TNotifyEnvironment()
    {
        Platform::SetWallClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }
    ~TNotifyEnvironment()
    {
        Platform::SetWallClock({});
        PublishSettings(DefaultSettings(1, {}));
    }
    TSettings Settings = DefaultSettings(1, {});
    void Publish() { PublishSettings(Settings); }
};
