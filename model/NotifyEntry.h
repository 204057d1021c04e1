#pragma once
// One queued notification, the entry of MailQueue and SmsQueue: the agent it is about and its
// text lines. A producer appends it under the queue's lock; the notifier thread that takes it
// out releases it. The shared reference keeps the agent alive while the entry waits.

#include <QStringList>

#include <memory>

class TVeskAgent;

struct TNotifyEntry {
    std::shared_ptr<TVeskAgent> Agent;
    QStringList Message;
};
