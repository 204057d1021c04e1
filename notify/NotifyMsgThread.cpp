/*
 * Turns each queued entry into one mail per receiver. DrainQueue hands over the entries,
 * MailTarget copies the agent's data under its lock, and SendMail then runs with neither lock
 * held. Settings and account are read at the first entry and shared by the rest of that drain.
 */
#include "notify/NotifyMsgThread.h"

#include "common/CommonDefs.h"
#include "common/DateTime.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/Settings.h"
#include "notify/NotifyQueueDrain.h"
#include "notify/NotifyTarget.h"
#include "notify/SmtpMailer.h"

TNotifyMsgThread::TNotifyMsgThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options)
    : TNotifyQueueThread(queue, std::move(options), [this] { Drain(); })
{
}


void TNotifyMsgThread::Drain()
{
    const std::stop_token stop = m_worker.Token();
    // Read once per drain, at its first entry.
    std::shared_ptr<const TSettings> settings;
    TSmtpAccount account;
    DrainQueue(m_queue, stop, [&](const TNotifyEntry& entry) {
        if (!settings) {
            settings = CurrentSettings();
            account = SmtpAccountFrom(settings->Smtp);
            account.TimeoutSeconds = m_options.TimeoutSeconds;
            account.CaFile = m_options.CaFile;
        }
        // The agent is not null here: DrainQueue skips entries without one.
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
            // After a stop request SendMail refuses the remaining receivers without connecting,
            // and those refusals are not failures to log.
            if (!result.Ok && !stop.stop_requested())
                LogMessage(QStringLiteral("mail about \"%1\" to %2 not sent: %3")
                               .arg(target.AgentName, receiver, result.Error),
                           LOG_ERROR);
        }
        // A failed receiver does not end the drain, as true keeps DrainQueue going.
        return true;
    });
}
