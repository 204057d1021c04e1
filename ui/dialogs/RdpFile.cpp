/*
 * Builds the connection file of one agent and writes it to disk. WriteRdpFile decides whether the
 * agent needs a file, collects the screen values, and passes them to RdpFileText for the content
 * and to RdpFileName for the path. The text is complete in memory before the disk is touched, so
 * the write is a single step with a single outcome.
 */
#include "ui/dialogs/RdpFile.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "common/MonitorGeometry.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

QString RdpFileName(const QString& rdpDir, int32_t agentIndex)
{
    // The directory is joined as it stands, so rdpDir has to end with its separator.
    return rdpDir + PadZero(QString::number(agentIndex), 4) + QStringLiteral(".rdp");
}

QByteArray RdpFileText(const QString& address, int desktopWidth, int desktopHeight, int colourDepth)
{
    // Each line is name, type and value, with type i for an integer and s for a string. Only the
    // desktop size, the colour depth and the address vary.
    const QStringList lines = {
        QStringLiteral("screen mode id:i:2"),
        QStringLiteral("desktopwidth:i:%1").arg(desktopWidth),
        QStringLiteral("desktopheight:i:%1").arg(desktopHeight),
        QStringLiteral("session bpp:i:%1").arg(colourDepth),
        QStringLiteral("winposstr:s:0,1,0,0,800,600"),
        QStringLiteral("compression:i:1"),
        QStringLiteral("keyboardhook:i:2"),
        QStringLiteral("displayconnectionbar:i:1"),
        QStringLiteral("disable wallpaper:i:1"),
        QStringLiteral("disable full window drag:i:1"),
        QStringLiteral("allow desktop composition:i:1"),
        QStringLiteral("allow font smoothing:i:0"),
        QStringLiteral("disable menu anims:i:0"),
        QStringLiteral("disable themes:i:0"),
        QStringLiteral("disable cursor setting:i:0"),
        QStringLiteral("bitmapcachepersistenable:i:1"),
        QStringLiteral("full address:s:") + address,
        QStringLiteral("audiomode:i:0"),
        QStringLiteral("redirectprinters:i:1"),
        QStringLiteral("redirectcomports:i:0"),
        QStringLiteral("redirectsmartcards:i:0"),
        QStringLiteral("redirectclipboard:i:1"),
        QStringLiteral("redirectposdevices:i:0"),
        QStringLiteral("drivestoredirect:s:"),
        QStringLiteral("autoreconnection enabled:i:1"),
        // Warn when the server's identity cannot be verified, rather than connect silently.
        QStringLiteral("authentication level:i:2"),
        QStringLiteral("prompt for credentials:i:1"),
        QStringLiteral("negotiate security layer:i:1"),
        QStringLiteral("remoteapplicationmode:i:0"),
        QStringLiteral("alternate shell:s:"),
        QStringLiteral("shell working directory:s:"),
        QStringLiteral("gatewayhostname:s:"),
        QStringLiteral("gatewayusagemethod:i:4"),
        QStringLiteral("gatewaycredentialssource:i:4"),
        QStringLiteral("gatewayprofileusagemethod:i:0"),
        QStringLiteral("promptcredentialonce:i:1"),
    };
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    return text;
}

bool WriteRdpFile(const TAgentData& agent, const QString& address, const QString& rdpDir, QString* error)
{
    const std::optional<uint32_t> number = IpStrToInt(address);
    // Having nothing to write counts as success, so a true result does not prove that a file
    // exists. An address that cannot be parsed is treated like 0.0.0.0.
    if (!agent.RdpUseIp || !number || *number == 0)
        return true;
    const TMonitorsExtent extent = GetMonitorsExtent();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the depth falls back to 32 bits.
    const int depth = primary ? primary->depth() : 32;
    const QString file = RdpFileName(rdpDir, agent.Index);
    Platform::MakePrivateDirectory(rdpDir);
    // The address is formatted again from the parsed number, so the file does not depend on how it
    // was typed.
    if (Platform::WriteFileAtomically(file, RdpFileText(IntToIpStr(*number), extent.Width, extent.Height, depth)))
        return true;
    const QString reason = QStringLiteral("Remote Desktop file could not be written: ") + file;
    LogMessage(reason, LOG_ERROR);
    // The reason is logged in any case; the caller's string is optional and is left untouched on
    // success.
    if (error)
        *error = reason;
    return false;
}
