#include "notify/NotifySmsThread.h"

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/Settings.h"
#include "net/TransferReason.h"
#include "notify/NotifyQueueDrain.h"
#include "notify/NotifyTarget.h"
#include "notify/SmsRequest.h"

#include <optional>

TNotifySmsThread::TNotifySmsThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options)
    : TNotifyQueueThread(queue, std::move(options), [this] { Drain(); })
{
}


void TNotifySmsThread::Drain()
{
    const std::stop_token stop = m_worker.Token();
    // Read once per drain, at its first entry; the client is made at the first request, so
    // entries without receivers need none.
    std::shared_ptr<const TSettings> settings;
    std::optional<TTransfer> client;
    DrainQueue(m_queue, stop, [&](const TNotifyEntry& entry) {
        if (!settings)
            settings = CurrentSettings();
        const TNotifyTarget target = SmsTarget(*entry.Agent);
        const QByteArray url =
            SmsRequestUrl(settings->Sms.SendUrl, NotifyHead(settings->Sms.Subject, target), entry.Message, target.Receivers);
        if (url.isEmpty())
            return true;
        if (!client) {
            client.emplace(stop);
            TTransferPolicy policy;
            policy.ConnectTimeoutMs = policy.TotalTimeoutMs = ClampedTimeoutMs(m_options.TimeoutSeconds);
            client->SetPolicy(policy);
        }
        // The gateway's answer is not read, only its status.
        const std::string error = TransferError(
            client->Get(url.toStdString(), [](const char*, std::size_t) { return true; }), client->Policy().MaxBodyBytes);
        if (error.empty())
            return true;
        // A stopped request may have reached the gateway: like a failed one it is not tried
        // again, and only a failure is worth a log line. The entries after it wait for the next
        // drain.
        if (!stop.stop_requested())
            LogMessage(QStringLiteral("SMS about \"%1\" not sent: %2")
                           .arg(target.AgentName, QString::fromStdString(error)),
                       LOG_ERROR);
        return false;
    });
}
