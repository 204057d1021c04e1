/*
 * Copies one channel's data out of an agent while holding its Nagios lock, so that callers can
 * build heads and send without it.
 */
#include "notify/NotifyTarget.h"

#include "model/VeskAgent.h"

namespace {

QStringList Addresses(const std::shared_ptr<TAddrList>& list)
{
    QStringList result;
    // A null list gives no receivers.
    if (list)
        for (const TAddrEntry& entry : *list)
            result.append(entry.Address);
    return result;
}

} // namespace

TNotifyTarget MailTarget(const TVeskAgent& agent)
{
    // The result is built before lock is destroyed, so all three copies are made under it.
    auto lock = agent.LockNagios();
    return {agent.Data.Info.Name, agent.Data.MailCaption, Addresses(agent.Data.MailReceivers)};
}

TNotifyTarget SmsTarget(const TVeskAgent& agent)
{
    auto lock = agent.LockNagios();
    return {agent.Data.Info.Name, agent.Data.SmsCaption, Addresses(agent.Data.SmsReceivers)};
}

QString NotifyHead(const QString& subject, const TNotifyTarget& target)
{
    QString head = subject + QStringLiteral(" : ") + target.AgentName;
    if (!target.Caption.isEmpty())
        head += QStringLiteral(" - ") + target.Caption;
    return head;
}
