/*
 * Holds the fixed data of the tree's tool buttons and builds a button from it. MakeTreeButton
 * looks up the entry by number, creates the panel with its hint and looks, then adds name, caption
 * and normal look.
 */
#include "ui/tree/AgentTreeButtons.h"

#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"

namespace {

using L = TButtonLooks;

// Indexed by TTreeButton, so the rows must keep the enum's order; a swapped pair would give two
// buttons each other's name and hint. A row too many does not compile, but one too few leaves null
// texts at the end.
const TTreeButtonDef Defs[TreeButtonCount] = {
    {"Expand_TB", "Expand All", "+", L::Plain},
    {"Collapse_TB", "Collapse All", "-", L::Plain},
    {"Connect_TB", "Connect Agent(s)", "C", L::Plain},
    {"Disconnect_TB", "Disconnect Agent(s)", "D", L::Plain},
    {"ResetError_TB", "Reset States", "R", L::Toggle},
    {"Add_TB", "Add", "A", L::Plain},
    {"Edit_TB", "Configuration", "E", L::Plain},
    {"Del_TB", "Delete", "X", L::Plain},
    {"Cluster_TB", "Cluster Status-View", "S", L::Plain},
    {"SiteView_TB", "Cluster Site-View", "V", L::Toggle},
    {"Map_TB", "Map-View - open Wendlor", "M", L::AnyMouseButton},
    {"ShowInfo_TB", "Show/Hide Info Panel", "I", L::Toggle},
    {"Log_TB", "Show/Hide Log", "L", L::Toggle},
    {"Settings_TB", "Main Settings", "O", L::Plain},
    {"Help_TB", "Help", "?", L::Plain},
    {"Info_TB", "About", "i", L::Plain},
    {"Exit_TB", "Exit", "x", L::Plain},
    {"Minimize_TB", "Minimize Form", "_", L::Plain},
    {"StaticView_TB", "Open Static SiteView", "s", L::Toggle},
    {"StatViewAdd_TB", "Add/Remove StatusView", "t", L::Toggle},
    {"SiteViewAdd_TB", "Add/Remove SiteView", "v", L::Toggle},
    {"Rdp_TB", "Open RDP Session", "R", L::Toggle},
    {"Tv_TB", "Open Teamviewer Session", "T", L::Toggle},
    {"Duplicate_TB", "Duplicate Agent", "D", L::Plain},
    {"Service_TB", "Get Services", "G", L::Plain},
};

} // namespace

const TTreeButtonDef& TreeButtonDef(TTreeButton button)
{
    // No range check: Count is not a button and would read past the table.
    return Defs[static_cast<int>(button)];
}

ctl::TCanvasPanelEx* MakeTreeButton(QWidget* parent, TTreeButton button, int width, int height)
{
    const TTreeButtonDef& def = TreeButtonDef(button);
    ctl::TCanvasPanelEx* b = MakeViewButton(parent, QString::fromLatin1(def.Hint), width, height, def.Looks);
    // The object name comes from the table, so findChild can locate the button by it.
    b->setObjectName(QString::fromLatin1(def.Name));
    b->setCaption(QString::fromLatin1(def.Glyph));
    ctl::SetBtnNormalLook(b);
    return b;
}
