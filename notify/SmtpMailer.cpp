/*
 * Checks a mail's account and addresses, then hands it to a single TTransfer and turns the outcome
 * into a TMailResult. SmtpAccountFrom fills the account from the settings; callers may change its
 * time-out and CA file before SendMail. The checks come before the transfer is made, so bad input
 * or an early stop costs no connection.
 */
#include "notify/SmtpMailer.h"

#include "common/DateTime.h"
#include "common/Settings.h"
#include "net/TransferReason.h"

namespace {

constexpr int kImplicitTlsPort = 465;

// A host name or an IP address; anything else (a slash, "@", blanks) would change what the
// URL means.
bool IsValidHost(const QString& host)
{
    // 253 characters is the longest a DNS name can be in text form.
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        // The colon is let through for IPv6 addresses, which SendMail puts in brackets.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                        u == '-' || u == ':';
        if (!ok)
            return false;
    }
    return true;
}

TMailResult Failed(const QString& why)
{
    return {false, why};
}

} // namespace

TSmtpAccount SmtpAccountFrom(const TSmtpSettings& settings)
{
    TSmtpAccount account;
    account.Host = settings.Host;
    account.Port = settings.Port;
    account.User = settings.User;
    account.Password = settings.Pw;
    account.ImplicitTls = settings.Port == kImplicitTlsPort;
    return account;
}

TMailResult SendMail(const TSmtpAccount& account, const TMailMessage& message, std::stop_token stop)
{
    if (!IsValidHost(account.Host))
        return Failed(account.Host.isEmpty() ? QStringLiteral("no SMTP host set")
                                             : QStringLiteral("invalid SMTP host \"%1\"").arg(account.Host));
    if (account.Port < 1 || account.Port > 65535)
        return Failed(QStringLiteral("invalid SMTP port %1").arg(account.Port));
    if (!IsValidMailAddress(message.Sender))
        return Failed(QStringLiteral("invalid sender address \"%1\"").arg(message.Sender));
    if (!IsValidMailAddress(message.Recipient))
        return Failed(QStringLiteral("invalid receiver address \"%1\"").arg(message.Recipient));
    if (stop.stop_requested())
        return Failed(QStringLiteral("stopped"));

    const QString host = account.Host.contains(QChar(':')) ? "[" + account.Host + "]" : account.Host;
    const std::string url =
        QStringLiteral("%1://%2:%3").arg(account.ImplicitTls ? "smtps" : "smtp", host).arg(account.Port).toStdString();
    TTransferPolicy policy;
    policy.Protocols = "smtp,smtps";
    policy.ConnectTimeoutMs = policy.TotalTimeoutMs = ClampedTimeoutMs(account.TimeoutSeconds);
    policy.CaFile = account.CaFile.toStdString();
    policy.User = account.User.toStdString();
    policy.Password = account.Password.toStdString();
    policy.RequireTls = true;
    // The transfer gets the stop token as well, for a stop that comes after the check above.
    TTransfer transfer(stop);
    if (!transfer.Valid())
        return Failed(QStringLiteral("SMTP client could not be created"));
    transfer.SetPolicy(policy);
    const TTransferResult result =
        transfer.SendMail(url, "<" + message.Sender.toStdString() + ">", "<" + message.Recipient.toStdString() + ">",
                          MailContent(message, QDateTimeFromDateTime(NowDateTime())));
    // Success is tested before the stop, so a mail that went out just as the stop came still
    // counts as sent.
    if (result.Code == 0)
        return {true, {}};
    if (result.Stopped || stop.stop_requested())
        return Failed(QStringLiteral("stopped"));
    // CurlText gives the reason; a server status such as 550 is added as (server reply 550).
    QString why = QString::fromStdString(result.CurlText);
    if (result.Status != 0)
        why += QStringLiteral(" (server reply %1)").arg(result.Status);
    return Failed(why);
}
