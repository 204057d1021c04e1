#pragma once
// What a notifier needs from the agent of an entry: its name, the caption and the receiver
// addresses of one channel, copied under the agent's Nagios lock (which guards the name and
// every replacement of the agent's record). Safe from any thread.

#include <QString>
#include <QStringList>

class TVeskAgent;

struct TNotifyTarget {
    QString AgentName;
    QString Caption;
    QStringList Receivers; // addresses, in list order
};

TNotifyTarget MailTarget(const TVeskAgent& agent);
TNotifyTarget SmsTarget(const TVeskAgent& agent);

// subject + " : " + agent name, then " - " + caption when there is one: the mail subject and the
// SMS head alike.
QString NotifyHead(const QString& subject, const TNotifyTarget& target);
