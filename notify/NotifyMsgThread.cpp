#include "notify/NotifyMsgThread.h"

#include "common/CommonDefs.h"
#include "common/DateTime.h"
#include "common/LogMessage.h"
#include "common/ModelGlobals.h"
#include "common/Settings.h"
#include "notify/NotifyQueueDrain.h"
#include "notify/NotifyTarget.h"
#include "notify/SmtpMailer.h"

TNotifyMsgThread::TNotifyMsgThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options)
    : TNotifyQueueThread(queue, std::move(options), [this] { Drain(); })
{
}

TNotifyMsgThread::TNotifyMsgThread() : TNotifyMsgThread(MailQueue) {}

void TNotifyMsgThread::Drain()
{
    std::vector<TNotifyEntry> entries = TakeAllEntries(m_queue);
    if (entries.empty())
        return;
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    TSmtpAccount account = SmtpAccountFrom(settings->Smtp);
    account.TimeoutSeconds = m_options.TimeoutSeconds;
    account.CaFile = m_options.CaFile;
    const std::stop_token stop = m_worker.Token();

    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (stop.stop_requested()) {
            PutBackEntries(m_queue, entries, i); // the shutdown releases them
            return;
        }
        const TNotifyEntry& entry = entries[i];
        if (!entry.Agent)
            continue;
        const TNotifyTarget target = MailTarget(*entry.Agent);
        TMailMessage message;
        message.Sender = settings->Smtp.Sender;
        message.Subject = NotifyHead(settings->Smtp.Subject, target);
        message.Body.append(QStringLiteral("sent: ") +
                            FormatDateTimeF(QDateTimeFromDateTime(NowDateTime()), IsoFormatSettings));
        message.Body.append(entry.Message);
        for (const QString& receiver : target.Receivers) {
            message.Recipient = receiver;
            const TMailResult result = SendMail(account, message, stop);
            if (!result.Ok && !stop.stop_requested())
                LogMessage(QStringLiteral("mail about \"%1\" to %2 not sent: %3")
                               .arg(target.AgentName, receiver, result.Error),
                           LOG_ERROR);
        }
    }
}
