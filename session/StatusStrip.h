#pragma once
// The status strip at the bottom of the main window as the status handling sees it: LEDs that
// are lit or dark and labels that show a text. The main window's strip implements it; tests use
// a recording one.

#include <QString>

enum class TStripLed {
    GlobalGreen_LED,
    GlobalYellow_LED,
    GlobalRed_LED,
    NagiosOn_Led,
    NagiosData_Led,
    NagiosErr_Led,
    Bind_Led,
    TrapConnect_LED,
    TrapData_Led,
    TrapRecvErr_Led,
    MapApp_LED,
    MapIpc_LED,
    MapData_LED,
    IpcErr_LED,
    Admin_Led,
    SSL_Led,
};

enum class TStripLabel {
    NagiosServers_Label,
    NagiosServersErr_Label,
    IpAddr_Label,
    TrapPort_Label,
    TrapCount_Label,
    AgentNo_Label,
    SysStart_CPanel,
};

class IStatusStrip {
public:
    virtual ~IStatusStrip() = default;
    virtual bool LedOn(TStripLed led) const = 0;
    virtual void SetLed(TStripLed led, bool on) = 0;
    virtual void SetText(TStripLabel label, const QString& text) = 0;
};
