#include "notify/NotifySmsThread.h"

#include "common/LogMessage.h"
#include "common/ModelGlobals.h"
#include "common/Settings.h"
#include "monitoring/NagiosHttpClient.h"
#include "notify/NotifyQueueDrain.h"
#include "notify/NotifyTarget.h"
#include "notify/SmsRequest.h"

#include <optional>

TNotifySmsThread::TNotifySmsThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options)
    : TNotifyQueueThread(queue, std::move(options), [this] { Drain(); })
{
}

TNotifySmsThread::TNotifySmsThread() : TNotifySmsThread(SmsQueue) {}

void TNotifySmsThread::Drain()
{
    std::vector<TNotifyEntry> entries = TakeAllEntries(m_queue);
    if (entries.empty())
        return;
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    const std::stop_token stop = m_worker.Token();
    // Made at the first request: entries without receivers need no client.
    std::optional<TNagiosHttpClient> client;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (stop.stop_requested()) {
            PutBackEntries(m_queue, entries, i); // the shutdown releases them
            return;
        }
        const TNotifyEntry& entry = entries[i];
        if (!entry.Agent)
            continue;
        const TNotifyTarget target = SmsTarget(*entry.Agent);
        const QByteArray url =
            SmsRequestUrl(settings->Sms.SendUrl, NotifyHead(settings->Sms.Subject, target), entry.Message, target.Receivers);
        if (url.isEmpty())
            continue;
        if (!client) {
            client.emplace(stop);
            client->SetTimeoutSeconds(m_options.TimeoutSeconds);
        }
        const THttpReply reply = client->Get(QString::fromUtf8(url));
        if (!reply.ok) {
            // A stopped request may have reached the gateway: like a failed one it is not
            // tried again, and only a failure is worth a log line.
            if (!stop.stop_requested())
                LogMessage(QStringLiteral("SMS about \"%1\" not sent: %2")
                               .arg(target.AgentName, QString::fromStdString(reply.error)),
                           LOG_ERROR);
            PutBackEntries(m_queue, entries, i + 1);
            return;
        }
    }
}
