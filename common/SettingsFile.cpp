/*
 * Maps the settings file to a TSettings and back through one table, whose rows name a section, a
 * key and the member that holds the value. A load starts from the defaults, lets each row
 * overwrite its member and records the texts found as the base in the caller's state. A save reads
 * the file again, compares each value with that base, sets only what has to change in the parsed
 * document and then writes the document out. The file and in-memory variants share both halves,
 * SettingsFrom and MergeSettings, and differ only in where the bytes come from and go to.
 */
#include "common/SettingsFile.h"

#include "common/LogMessage.h"
#include "common/StoredPassword.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"

#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

namespace {

using TBoolRef = bool& (*)(TSettings&);
using TIntRef = int32_t& (*)(TSettings&);
using TTextRef = QString& (*)(TSettings&);

// Selects which of the two cipher passwords protects a key's text; None marks a key stored in the
// clear.
enum class TCipher { None, Mail, Sms };

// One row of the key table. The alternative held by Ref also decides how the text is parsed and
// formatted, so a key's type is stated nowhere else.
struct TKeyDef {
    const char* Section;
    const char* Key;
    // An accessor function rather than a member pointer, because the settings lie one level down,
    // in the section structs of TSettings.
    std::variant<TBoolRef, TIntRef, TTextRef> Ref;
    // When false the key is still read, but a save neither sets it nor records a base text for it.
    bool Written = true;
    TCipher Cipher = TCipher::None;
    QString StateKey{}; // "<section>/<key>", the key's name in TSettingsFileState
};

// The member argument is a path such as General.TrapPort. The lambda captures nothing and so
// converts to a plain function pointer; naming the pointer type explicitly picks the matching
// variant alternative.
#define BOOL_KEY(section, key, member) TKeyDef{section, key, TBoolRef([](TSettings& s) -> bool& { return s.member; })}
#define INT_KEY(section, key, member) TKeyDef{section, key, TIntRef([](TSettings& s) -> int32_t& { return s.member; })}
#define TEXT_KEY(section, key, member) TKeyDef{section, key, TTextRef([](TSettings& s) -> QString& { return s.member; })}

// Every key in the order of reading and of writing into an empty file.
const std::vector<TKeyDef>& KeyTable()
{
    // Built once, on the first call, and constant afterwards; the language makes this
    // initialisation safe when several threads arrive together. The row order matters to loading:
    // MainOid has to come before IniOid, which takes its default from it.
    static const std::vector<TKeyDef> table = [] {
        const char* g = "General";
        std::vector<TKeyDef> t = {
            TEXT_KEY(g, "ClientIpAddr", General.ClientIpAddr),
            INT_KEY(g, "ClientIpPort", General.ClientIpPort),
            BOOL_KEY(g, "BindClient", General.BindClient),
            BOOL_KEY(g, "AgentAutoConnect", General.AgentAutoConnect),
            TEXT_KEY(g, "AgentListFn", General.AgentListFn),
            BOOL_KEY(g, "ShowAgentInfo", General.ShowAgentInfo),
            BOOL_KEY(g, "HideSideMenu", General.HideSideMenu),
            BOOL_KEY(g, "NotifyIcon", General.NotifyIcon),
            BOOL_KEY(g, "IpcStatusAct", General.IpcStatusAct),
            BOOL_KEY(g, "ForceRepaint", General.ForceRepaint),
            TEXT_KEY(g, "TvApp", General.TvApp),
            TEXT_KEY(g, "RdpClient", General.RdpClient),
            BOOL_KEY(g, "AskClosing", General.AskClosing),
            BOOL_KEY(g, "CenterApp", General.CenterApp),
            INT_KEY(g, "MaxAgentCnt", General.MaxAgentCnt),
            TEXT_KEY(g, "WendlorApp", General.WendlorApp),
            TEXT_KEY(g, "AgentIpAddr", General.AgentIpAddr),
            INT_KEY(g, "TrapPort", General.TrapPort),
            TEXT_KEY(g, "Community", General.Community),
            TEXT_KEY(g, "XmlMibFn", General.XmlMibFn),
            TEXT_KEY(g, "MainOid", General.MainOid),
            TEXT_KEY(g, "IniOid", General.IniOid),
            INT_KEY(g, "TestPause", General.TestPause),
            INT_KEY(g, "OidIdx", General.OidIdx),
            BOOL_KEY(g, "AutoConnect", General.AutoConnect),
            BOOL_KEY(g, "ControlPanelMinimized", General.ControlPanelMinimized),
            INT_KEY(g, "MaxSnmpThread", General.MaxSnmpThread),
            INT_KEY(g, "SnmpRcvBuf", General.SnmpRcvBuf),
            INT_KEY(g, "SnmpSndBuf", General.SnmpSndBuf),
            BOOL_KEY(g, "SnmpSndProc", General.SnmpSndProc),
            INT_KEY(g, "SnmpTimeout", General.SnmpTimeout),
            INT_KEY(g, "RespTimeout", General.RespTimeout),
            BOOL_KEY(g, "TrapEnabled", General.TrapEnabled),
            INT_KEY(g, "MainDistrCnt", General.MainDistrCnt),
            INT_KEY(g, "TrapRecvCnt", General.TrapRecvCnt),
            INT_KEY(g, "RespRecvCnt", General.RespRecvCnt),
            INT_KEY(g, "LastIp", General.LastIp),
            TEXT_KEY(g, "LastMibFn", General.LastMibFn),
            INT_KEY(g, "Snapshot", General.Snapshot),
            TEXT_KEY(g, "CurrentVersion", General.CurrentVersion),

            BOOL_KEY("Response", "ColId", Response.ColId),
            BOOL_KEY("Response", "ColTime", Response.ColTime),
            BOOL_KEY("Response", "ColAgent", Response.ColAgent),
            BOOL_KEY("Response", "ColResult", Response.ColResult),
            INT_KEY("Response", "WidthId", Response.WidthId),
            INT_KEY("Response", "WidthTime", Response.WidthTime),
            INT_KEY("Response", "WidthAgent", Response.WidthAgent),
            INT_KEY("Response", "WidthResult", Response.WidthResult),
            INT_KEY("Response", "WidthOp", Response.WidthOp),
            INT_KEY("Response", "WidthVal", Response.WidthVal),
            INT_KEY("Response", "Entries", Response.Entries),

            BOOL_KEY("MibCtrl", "GetClick", MibCtrl.GetClick),
            BOOL_KEY("MibCtrl", "GetSet", MibCtrl.GetSet),
            INT_KEY("MibCtrl", "PanelIdx", MibCtrl.PanelIdx),
            BOOL_KEY("MibCtrl", "ShowResponse", MibCtrl.ShowResponse),

            INT_KEY("Agent", "QueueCnt", Agent.QueueCnt),
            INT_KEY("Agent", "ReconnectTime", Agent.ReconnectTime),
            BOOL_KEY("Agent", "SignMode", Agent.SignMode),
            BOOL_KEY("Agent", "PollMode", Agent.PollMode),
            BOOL_KEY("Agent", "ResetErr", Agent.ResetErr),
            INT_KEY("Agent", "StartDelay", Agent.StartDelay),
            BOOL_KEY("Agent", "AutoMaxSv", Agent.AutoMaxSv),
            BOOL_KEY("Agent", "StatViewBtn", Agent.StatViewBtn),
            BOOL_KEY("Agent", "SiteViewBtn", Agent.SiteViewBtn),
            BOOL_KEY("Agent", "DefStatusMon", Agent.DefStatusMon),
            BOOL_KEY("Agent", "DoubleIp", Agent.DoubleIp),

            INT_KEY("AgentTree", "AutoIdx", AgentTree.AutoIdx),
            BOOL_KEY("AgentTree", "ShowIdx", AgentTree.ShowIdx),

            INT_KEY("Cluster", "Columns", Cluster.Columns),
            INT_KEY("Cluster", "Columns_Stat", Cluster.Columns_Stat),
            INT_KEY("Cluster", "Size_Stat", Cluster.Size_Stat),
            BOOL_KEY("Cluster", "MarkDebounc", Cluster.MarkDebounc),
            INT_KEY("Cluster", "MarkDebouncColor", Cluster.MarkDebouncColor),

            BOOL_KEY("StaticSiteView", "StayOnTop", StaticSiteView.StayOnTop),

            TEXT_KEY("SMTP", "Host", Smtp.Host),
            INT_KEY("SMTP", "Port", Smtp.Port),
            TEXT_KEY("SMTP", "User", Smtp.User),
            TEXT_KEY("SMTP", "Pw", Smtp.Pw),
            BOOL_KEY("SMTP", "Active", Smtp.Active),
            TEXT_KEY("SMTP", "Sender", Smtp.Sender),
            TEXT_KEY("SMTP", "Subject", Smtp.Subject),

            TEXT_KEY("Sms", "SendUrl", Sms.SendUrl),
            TEXT_KEY("Sms", "CheckUrl", Sms.CheckUrl),
            TEXT_KEY("Sms", "User", Sms.User),
            TEXT_KEY("Sms", "Pw", Sms.Pw),
            BOOL_KEY("Sms", "Active", Sms.Active),
            TEXT_KEY("Sms", "Sender", Sms.Sender),
            INT_KEY("Sms", "Time", Sms.Time),
            INT_KEY("Sms", "Count", Sms.Count),
            TEXT_KEY("Sms", "Subject", Sms.Subject),
            INT_KEY("Sms", "Interval", Sms.Interval),

            INT_KEY("Notify", "Mode", Notify.Mode),
            INT_KEY("Notify", "Time", Notify.Time),

            BOOL_KEY("Nagios", "LogHttp", Nagios.LogHttp),
        };
        for (TKeyDef& def : t) {
            const QString key = def.Key;
            // The section is part of the name because keys repeat between sections: "SMTP/Subject"
            // and "Sms/Subject" need separate base texts.
            def.StateKey = QString(def.Section) + "/" + key;
            if (key == "AgentListFn" || key == "CurrentVersion")
                def.Written = false;
            // Only the SMTP and Sms sections have a "Pw" row, so whatever is not SMTP is Sms. A
            // password key added under another section or name needs its own case here, or it is
            // given the wrong cipher or stored as plain text.
            if (key == "Pw")
                def.Cipher = QString(def.Section) == "SMTP" ? TCipher::Mail : TCipher::Sms;
        }
        return t;
    }();
    return table;
}

#undef BOOL_KEY
#undef INT_KEY
#undef TEXT_KEY

// Null has two meanings: the key is not a password, or it is one and no cipher passwords were
// given. A caller that must tell them apart also looks at def.Cipher, as MergeSettings does.
const QString* CipherFor(const TKeyDef& def, const TCipherPasswords* ciphers)
{
    if (!ciphers || def.Cipher == TCipher::None)
        return nullptr;
    return def.Cipher == TCipher::Mail ? &ciphers->Mail : &ciphers->Sms;
}

// The document is asked with the table's own names: every load and save asks for every key.
std::optional<QString> FileValue(const Platform::TIniFile& ini, const TKeyDef& def)
{
    // The null default keeps a missing key apart from one that is present with an empty value;
    // loading and saving treat the two differently.
    const char* value = ini.Ini().GetValue(def.Section, def.Key, nullptr);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// Blanks around the number are accepted. Empty text, "0x10" and a number beyond 32 bits such as
// "2147483648" give nothing, which leaves the default in place.
std::optional<int32_t> ParseDecimal(const QString& text)
{
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// The value's text as the file holds it. Line breaks would end the line early and turn the rest
// of a value into keys of its own, so they become blanks.
QString TextOf(const TKeyDef& def, TSettings& s)
{
    // Booleans are normalised here: one read from "yes" is formatted as "1".
    if (auto ref = std::get_if<TBoolRef>(&def.Ref))
        return (*ref)(s) ? "1" : "0";
    if (auto ref = std::get_if<TIntRef>(&def.Ref))
        return QString::number((*ref)(s));
    QString text = (*std::get<TTextRef>(def.Ref))(s);
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Expects s to hold the defaults already: for a plain key, leaving the member untouched is what
// applies the default.
void ReadKey(const TKeyDef& def, const std::optional<QString>& raw, const TCipherPasswords* ciphers, TSettings& s)
{
    if (auto ref = std::get_if<TBoolRef>(&def.Ref)) {
        // The test for empty text is needed because an empty string does not start with "0" and
        // would otherwise read as true.
        if (raw && !raw->isEmpty())
            (*ref)(s) = !raw->startsWith(QLatin1Char('0'));
    } else if (auto ref = std::get_if<TIntRef>(&def.Ref)) {
        if (raw)
            if (const auto value = ParseDecimal(*raw))
                (*ref)(s) = *value;
    } else if (def.Cipher != TCipher::None) {
        // Unlike the other keys, a password is assigned in every case: without a stored text or
        // without a cipher it becomes empty.
        const QString* cipher = CipherFor(def, ciphers);
        (*std::get<TTextRef>(def.Ref))(s) = raw && cipher ? DecryptString(*raw, *cipher) : QString();
    } else if (raw) {
        (*std::get<TTextRef>(def.Ref))(s) = *raw;
    }
}

// Logs the reason and also hands it to the caller when errorText is given. The result is always
// false, so that a bool function can return the call directly.
bool Fail(const QString& reason, QString* errorText)
{
    LogMessage("Settings not saved: " + reason, LOG_ERROR);
    if (errorText)
        *errorText = reason;
    return false;
}

using TIniRead = Platform::TIniFile::TRead;

// The reading of LoadSettings on the document as read (found: how the file was found).
TSettings SettingsFrom(const Platform::TIniFile& ini, TIniRead found, const QString& path, int instanceNo,
                       const TCipherPasswords* ciphers, TSettingsFileState* state)
{
    // Derived from the path's text alone, so it also works when the settings file does not exist
    // yet.
    const QString dataDir = QFileInfo(path).absolutePath() + "/";
    TSettings s = DefaultSettings(instanceNo, dataDir);
    using TRead = TSettingsFileState::TRead;
    // A missing file is recorded in the state but not logged, since it simply means that the
    // defaults apply; the two failing cases are logged as errors.
    TRead read = TRead::Read;
    switch (found) {
    case TIniRead::Loaded:
        break;
    case TIniRead::Missing:
        read = TRead::Missing;
        break;
    case TIniRead::Unreadable:
        read = TRead::Unreadable;
        LogMessage("The settings file " + path + " cannot be read; the defaults are used", LOG_ERROR);
        break;
    case TIniRead::NotText:
        read = TRead::NotWhole;
        LogMessage("The settings file " + path + " holds a NUL byte or bytes that are not UTF-8 and cannot be "
                   "read whole; the defaults are used", LOG_ERROR);
        break;
    }
    if (ciphers == nullptr)
        LogMessage("No cipher passwords: the stored mail and SMS passwords read as empty", LOG_WARNING);

    std::map<QString, QString> base;
    for (const TKeyDef& def : KeyTable()) {
        // Runs just before the IniOid row is read. With a MainOid but no IniOid in the file,
        // IniOid thus follows the file's MainOid instead of the built-in default.
        if (std::strcmp(def.Key, "IniOid") == 0)
            s.General.IniOid = s.General.MainOid; // its default is the value just read
        const std::optional<QString> raw = FileValue(ini, def);
        ReadKey(def, raw, ciphers, s);
        // A save compares against what the file held (a password: its plain text).
        base[def.StateKey] = raw && def.Cipher == TCipher::None ? *raw : TextOf(def, s);
    }

    // The corrections from here on come after the base texts were taken. A file with Snapshot=7
    // keeps the base "7" while the value is 0, so the next save sees a difference and writes 0.
    s.General.Snapshot = 0;
    // Tests the path as read from the file, or the default one in the data directory when the key
    // is missing.
    if (!QFileInfo::exists(s.General.XmlMibFn))
        s.General.XmlMibFn.clear();
    // Replaces whatever the file gave for this key, so the agent list always lies beside the
    // settings file.
    s.General.AgentListFn = AgentListPathIn(dataDir);
    if (state) {
        state->BaseTexts = std::move(base);
        state->Read = read;
    }
    return s;
}

// The change of SaveSettings on the document as the file holds it now (found: how it was read):
// the texts written per key for the state, or nothing (the reason logged) when the file must
// be left as it is.
std::optional<std::map<QString, QString>> MergeSettings(Platform::TIniFile& ini, TIniRead found, const QString& path,
                                                        const TSettings& settings, const TCipherPasswords* ciphers,
                                                        const TSettingsFileState* state, QString* errorText)
{
    // Judges the read made for this save, not the Read value kept in the state from an earlier
    // load. A missing file is acceptable and is filled with every written key, apart from
    // passwords that cannot be enciphered.
    switch (found) {
    case TIniRead::Loaded:
    case TIniRead::Missing:
        break;
    case TIniRead::Unreadable:
        Fail("the settings file " + path + " cannot be read", errorText);
        return std::nullopt;
    case TIniRead::NotText:
        Fail("the settings file " + path + " cannot be read whole (a NUL byte or bytes that are not UTF-8); "
             "it is left as it is",
             errorText);
        return std::nullopt;
    }
    // Set before writing, so that lines come out as "key=value" without blanks around the equals
    // sign.
    ini.Ini().SetSpaces(false);

    // A copy, because the table's accessors take a TSettings that is not const.
    TSettings values = settings;
    std::map<QString, QString> written;
    for (const TKeyDef& def : KeyTable()) {
        if (!def.Written)
            continue;
        const QString ours = TextOf(def, values);
        // Recorded before the decision to write, so a skipped key also has our value as its next
        // base. If another console stored 7 while ours stays 5, the base stays 5 and later saves
        // go on leaving the 7 alone.
        written[def.StateKey] = ours;
        const std::optional<QString> inFile = FileValue(ini, def);
        const QString* cipher = CipherFor(def, ciphers);
        // This holds for a missing password key too: nothing is added for it.
        if (def.Cipher != TCipher::None && !cipher)
            continue; // cannot encipher: leave the stored text alone
        // Without a state there is nothing to compare with, and a key missing from the file has no
        // text to keep; in both cases the value is written.
        if (state && inFile) {
            const auto base = state->BaseTexts.find(def.StateKey);
            // With base "5" and ours "5", a "7" in the file is kept; with ours "6" the key is
            // written and the 7 is replaced.
            const bool unchanged = base != state->BaseTexts.end() && base->second == ours;
            // Keep what the file holds (maybe another console's change) for a key this console
            // did not change; a password while it is a stored text, even one that does not
            // decipher under this key (enciphering the empty reading would destroy it).
            if (unchanged && (!cipher || IsStoredPasswordText(*inFile)))
                continue;
        }
        QString text = ours;
        if (cipher) {
            text = EncryptString(ours, *cipher);
            // An empty result means that enciphering failed. Giving up here drops the changes made
            // so far, which exist only in the parsed document, so the file is not touched.
            if (text.isEmpty()) {
                Fail("a password could not be enciphered (no random source)", errorText);
                return std::nullopt;
            }
        }
        // The UTF-8 buffer is a temporary that lives only until the end of this statement.
        ini.Ini().SetValue(def.Section, def.Key, text.toUtf8().constData());
    }
    return written;
}

} // namespace

QString SettingsPathIn(const QString& dataDir)
{
    return dataDir + SettingsFileName;
}

// Takes no lock, unlike SaveSettings; the file is read once and everything after that works on the
// parsed document.
TSettings LoadSettings(const QString& path, int instanceNo, const TCipherPasswords* ciphers, TSettingsFileState* state)
{
    Platform::TIniFile ini;
    const TIniRead found = ini.Read(path);
    return SettingsFrom(ini, found, path, instanceNo, ciphers, state);
}

TSettings LoadSettingsText(const QByteArray& text, const QString& path, int instanceNo,
                           const TCipherPasswords* ciphers, TSettingsFileState* state)
{
    Platform::TIniFile ini;
    // Only the source of the bytes differs from LoadSettings; path still supplies the data
    // directory and the name in log lines.
    const TIniRead found = ini.ReadData(text);
    return SettingsFrom(ini, found, path, instanceNo, ciphers, state);
}

bool SaveSettings(const QString& path, const TSettings& settings, const TCipherPasswords* ciphers,
                  TSettingsFileState* state, QString* errorText)
{
    // The lock is on a separate file because the save replaces the settings file itself. It is
    // taken before the read and held until the function returns; otherwise another console could
    // save between our read and our write and lose its change.
    Platform::TFileLock lock(path + ".lock");
    if (!lock.Locked())
        return Fail("the lock file " + path + ".lock cannot be held", errorText);
    Platform::TIniFile ini;
    // The file is read afresh under the lock, so the merge sees what other consoles have saved
    // since our load.
    const TIniRead found = ini.Read(path);
    std::optional<std::map<QString, QString>> written =
        MergeSettings(ini, found, path, settings, ciphers, state, errorText);
    if (!written)
        return false;
    if (!ini.Save(path))
        return Fail("the settings file " + path + " cannot be written", errorText);
    // The base moves forward only after the file is written. After a failed save the old base
    // remains, and the next attempt still sees the same values as changed.
    if (state)
        state->BaseTexts = std::move(*written);
    return true;
}

// Takes no lock, so a caller that stores the result in the shared file has to keep other writers
// out between fetching text and storing the new bytes.
std::optional<QByteArray> SaveSettingsText(const QByteArray& text, const QString& path, const TSettings& settings,
                                           const TCipherPasswords* ciphers, TSettingsFileState* state,
                                           QString* errorText)
{
    Platform::TIniFile ini;
    const TIniRead found = ini.ReadData(text);
    std::optional<std::map<QString, QString>> written =
        MergeSettings(ini, found, path, settings, ciphers, state, errorText);
    if (!written)
        return std::nullopt;
    QByteArray result;
    if (!ini.ToData(result)) {
        Fail("the settings file " + path + " cannot be written", errorText);
        return std::nullopt;
    }
    // The state advances as soon as the bytes are produced, before the caller has stored them. If
    // storing them fails, this state already counts the new values as saved.
    if (state)
        state->BaseTexts = std::move(*written);
    return result;
}
