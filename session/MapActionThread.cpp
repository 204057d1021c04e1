/*
 * Runs a small connection state machine, one step per pass: switched off, connecting, checking the
 * server, or sending. A sending pass picks the due agents under the list's lock, then builds an
 * XML message for each, turns it into hex text and gives it to the IPC library. The client handle,
 * the connected flag and the send times are kept between passes without a lock of their own, so
 * the thread has to be stopped before anything else touches them. Results go out as status posts
 * and log lines.
 */
#include "session/MapActionThread.h"

#include "common/CommonDefs.h"
#include "common/DateTime.h"
#include "common/GenRout.h"
#include "common/IpcLibBinding.h"
#include "common/LogMessage.h"
#include "model/ModelInit.h"
#include "model/NetworkState.h"
#include "session/MapStateImages.h"
#include "model/AgentEntries.h"
#include "platform/StatusSink.h"
#include "platform/TickCount.h"
#include "session/StatusMessages.h"

#include <QLocale>

#include <vector>

namespace {

constexpr std::chrono::milliseconds ConnectedPause { 10 };
constexpr std::chrono::milliseconds IdlePause { 5000 };

// Colour (a Windows colour value) and status line of a state image; both empty for an image
// the map does not know.
struct TMapLook {
    QString Colour;
    QString Status;
};

// The colour number holds red in its lowest byte, then green, then blue: 255 is pure red, 65535
// (hex 00FFFF) is red plus green, so yellow. Images 1 and 4 look the same on the map.
TMapLook MapLook(int32_t image)
{
    switch (image) {
    case 0:
        return { QStringLiteral("8421504"), QStringLiteral("0") };
    case 1:
    case 4:
        return { QStringLiteral("255"), QStringLiteral("1") };
    case 2:
        return { QStringLiteral("65535"), QStringLiteral("2") };
    case 3:
        return { QStringLiteral("8453888"), QStringLiteral("3") };
    default:
        return {};
    }
}

// The time in the long time format of the user's locale, without the time zone that Qt's long
// format adds.
QString LongTimeText(const QTime& time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString plain;
    bool quoted = false;
    for (const QChar c : format) {
        // A quote mark switches literal text on or off, so a "t" inside quotes stays. "HH:mm:ss t"
        // becomes "HH:mm:ss " and loses its trailing blank in simplified() below.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            plain += c;
    }
    return locale.toString(time, plain.simplified());
}

} // namespace

TMapActionThread::TMapActionThread(IStatusSink* sink, TThreadList<TAgentEntryRef>& agents, int instance,
    const TMapStateImages* images, std::function<int()> logLevel, std::function<bool()> active)
    : m_sink(sink)
    , m_agents(agents)
    , m_instance(instance)
    , m_images(images)
    , m_logLevel(std::move(logLevel))
    , m_active(std::move(active))
    , m_thread([this] { return Pass(); })
{
}

TMapActionThread::~TMapActionThread()
{
    // The loop must have ended before the client is freed, or a running pass could still be using
    // the handle.
    m_thread.Stop();
    DisconnectMapIpc();
}

QString TMapActionThread::GetMapIpcName(int instance)
{
    return MapIpcName(instance);
}

QString TMapActionThread::BuildGeoDataXml(const TMapAgent& agent, int instance, const QDateTime& now)
{
    // Instance in the upper half, a fixed bit 4096, and the agent's index below it: instance 2
    // with index 5 gives hex 00021005. Indexes 0 to 4095 fit without touching the other bits.
    const uint32_t mapId = ((static_cast<uint32_t>(instance) * 65536u) + 4096u) | static_cast<uint32_t>(agent.Index);
    const QString crlf = QStringLiteral("\r\n");
    QString xml;
    xml += QStringLiteral("<geodata>") + crlf;
    xml += QStringLiteral("<lat>") + FormatFloatF(agent.Latitude, IsoFormatSettings) + QStringLiteral("</lat>") + crlf;
    xml += QStringLiteral("<long>") + FormatFloatF(agent.Longitude, IsoFormatSettings) + QStringLiteral("</long>") + crlf;
    xml += QStringLiteral("<time>") + now.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
        + LongTimeText(now.time()) + QStringLiteral("</time>") + crlf;
    xml += QStringLiteral("<extdata>") + crlf;
    const TMapLook look = MapLook(agent.StateImage);
    xml += QStringLiteral("<color>") + look.Colour + QStringLiteral("</color>") + crlf;
    xml += QStringLiteral("<id>") + QStringLiteral("%1").arg(mapId, 8, 16, QLatin1Char('0')).toUpper()
        + QStringLiteral("</id>") + crlf;
    // The name is the operator's text: escaped, so that it cannot break or forge the message.
    xml += QStringLiteral("<name>") + agent.Name.toHtmlEscaped() + QStringLiteral("</name>") + crlf;
    // An unknown image leaves the status element out, while the colour element above is still
    // written, but empty.
    if (!look.Status.isEmpty())
        xml += QStringLiteral("<status>") + look.Status + QStringLiteral("</status>") + crlf;
    xml += QStringLiteral("</extdata>") + crlf;
    xml += QStringLiteral("</geodata>") + crlf;
    return xml;
}

// Two digits per byte, so "<g" becomes "3C67" and the text is twice as long as the UTF-8 message.
// Hex digits are plain ASCII, so the Latin-1 step loses nothing.
QByteArray TMapActionThread::Payload(const QString& message)
{
    const QByteArray bytes = message.toUtf8();
    return BytesToHex(bytes.constData(), static_cast<int>(bytes.size())).toLatin1();
}

// Library entry points are tested before use, since they may be unbound. Each failure after the
// client was created frees it again, so a false return leaves no handle behind and the next
// attempt starts afresh.
bool TMapActionThread::ConnectMapIpc()
{
    if (!sIpcCreateClient) {
        LogMessage(QStringLiteral("IPC create general error"), LOG_ERROR);
        return false;
    }
    // Creating over an existing handle would lose it unfreed.
    if (m_client)
        DisconnectMapIpc();
    if (sIpcCreateClient(&m_client) != 0) {
        m_client = nullptr;
        LogMessage(QStringLiteral("IPC create failed"), LOG_ERROR);
        return false;
    }
    if (!sIpcStartClient) {
        LogMessage(QStringLiteral("IPC start general error"), LOG_ERROR);
        DisconnectMapIpc();
        return false;
    }
    if (sIpcStartClient(m_client, GetMapIpcName(m_instance).toLatin1().constData()) != 0) {
        LogMessage(QStringLiteral("IPC connection failed"), LOG_ERROR);
        DisconnectMapIpc();
        return false;
    }
    m_connected = true;
    LogMessage(QStringLiteral("IPC connected"), LOG_INFO);
    return true;
}

// May be called repeatedly or without a connection: the handle is cleared after the first time, so
// it is not freed twice.
void TMapActionThread::DisconnectMapIpc()
{
    if (m_client && sIpcFreeClient)
        sIpcFreeClient(m_client);
    m_client = nullptr;
    m_connected = false;
}

std::chrono::milliseconds TMapActionThread::Pass()
{
    // Asked on each pass. Value 0 puts out the error light, since a link that is switched off is
    // not an error.
    if (!m_active || !m_active()) {
        m_sink->Post(ST_MAP_IPC_ERROR, 0);
        return IdlePause;
    }
    if (!m_connected) {
        if (ConnectMapIpc()) {
            m_sink->Post(ST_MAP_CONNECTED, 1);
            m_sink->Post(ST_MAP_IPC_ERROR, 0);
        } else {
            m_sink->Post(ST_MAP_IPC_ERROR, 1);
        }
        // The connecting pass sends nothing itself; the first messages follow in the next pass, 10
        // ms later.
        return m_connected ? ConnectedPause : IdlePause;
    }
    // Any answer other than 1 counts as a lost link. The client is freed here, so the pass after
    // the idle wait connects anew.
    if (!sIpcServerRunning || sIpcServerRunning(m_client) != 1) {
        DisconnectMapIpc();
        LogMessage(QStringLiteral("IPC connection loss"), LOG_ERROR);
        m_sink->Post(ST_MAP_IPC_ERROR, 1);
        return IdlePause;
    }
    SendDue();
    return ConnectedPause;
}

void TMapActionThread::SendDue()
{
    // What is due is copied under the agent list's lock; the sends happen after it is released,
    // so a slow map application never holds up the window thread.
    const uint64_t now = Platform::TickCountMs();
    std::vector<TMapAgent> due;
    m_agents.withLock([&](std::vector<TAgentEntryRef>& entries) {
        const size_t n = entries.size();
        // The list may have shrunk since the last pass.
        if (m_nextStart >= n)
            m_nextStart = 0;
        size_t examined = 0;
        // Stops after one full round or when the batch is full. With 50 entries all due and a
        // start at 40, it takes 40 to 49 and 0 to 10, and the next pass starts at 11.
        for (; examined < n && static_cast<int>(due.size()) < MaxSendsPerPass; ++examined) {
            const TAgentEntryRef& entry = entries[(m_nextStart + examined) % n];
            if (!entry || !entry->Agent)
                continue;
            const TAgentData& data = entry->Agent->Data;
            if (!data.Ipc.SendStatus)
                continue;
            const auto last = m_lastSend.find(data.Index);
            // An agent without a recorded delivery is due at once. Whole seconds are compared:
            // with an interval of 2, 1999 ms counts as 1 and waits, 2000 ms is due. A negative
            // interval counts as 0.
            const bool isDue = last == m_lastSend.end()
                || (now - last->second) / 1000 >= static_cast<uint64_t>(std::max(0, data.Ipc.SendInterval));
            if (!isDue)
                continue;
            TMapAgent agent;
            agent.Index = data.Index;
            agent.Latitude = data.Latitude;
            agent.Longitude = data.Longitude;
            agent.Name = data.Info.Name;
            due.push_back(std::move(agent));
        }
        m_nextStart = n ? (m_nextStart + examined) % n : 0;
    });
    if (due.empty())
        return;

    const QDateTime wallNow = QDateTimeFromDateTime(NowDateTime());
    const bool debug = m_logLevel && m_logLevel() == LOG_DEBUG;
    for (TMapAgent& agent : due) {
        // Looked up here, after the agent list's lock is released; without an image source the
        // agent is shown as image 0.
        agent.StateImage = m_images ? m_images->Get(agent.Index) : 0;
        const QByteArray payload = Payload(BuildGeoDataXml(agent, m_instance, wallNow));
        const QString head = QStringLiteral("ipc_status [") + QString::number(agent.Index) + QStringLiteral("] ");
        if (sIpcSendStringMsg && sIpcSendStringMsg(m_client, payload.constData()) == 0) {
            // Noted only after a successful send, so a failed agent is due again in the next pass.
            // The clock is read anew, so the interval runs from this delivery and not from the
            // start of the pass.
            m_lastSend[agent.Index] = Platform::TickCountMs();
            if (debug)
                LogMessage(head + QString::fromLatin1(payload), LOG_DEBUG);
            else
                LogMessage(head + QString::number(payload.size()) + QStringLiteral("bytes"), LOG_INFO);
            m_sink->Post(ST_MAP_DATA, 0);
        } else {
            // The remaining agents are still tried; whether the link is lost is decided by the
            // server check of the next pass.
            m_sink->Post(ST_MAP_IPC_ERROR, 1);
            LogMessage(head + QStringLiteral("failed"), LOG_ERROR);
        }
    }
}
