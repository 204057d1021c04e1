#pragma once
// The agent tree's painted tool buttons by number: the title bar's eighteen and the side menu's
// seven, with their names, hints and look groups. The number is what the button-reset message
// carries; the frame looks the button up by it. Plain data, any thread.

#include "ui/views/ViewWindow.h"

#include <QString>

enum class TTreeButton {
    // Title bar, left group
    Expand,
    Collapse,
    Connect,
    Disconnect,
    ResetError,
    Add,
    Edit,
    Del,
    Cluster,
    SiteView,
    Map,
    ShowInfo,
    // Title bar, right group
    Log,
    Settings,
    Help,
    Info,
    Exit,
    Minimize,
    // Side menu
    StaticView,
    StatViewAdd,
    SiteViewAdd,
    Rdp,
    Tv,
    Duplicate,
    Service,
    Count
};

constexpr int TreeButtonCount = static_cast<int>(TTreeButton::Count);
constexpr int SideMenuFirstButton = static_cast<int>(TTreeButton::StaticView);

struct TTreeButtonDef {
    const char* Name; // object name
    const char* Hint;
    const char* Glyph; // the caption standing in for the picture
    TButtonLooks Looks;
};

const TTreeButtonDef& TreeButtonDef(TTreeButton button);

namespace ctl {
class TCanvasPanelEx;
}
class QWidget;

// The button on parent, named, with its hint, caption and the looks of its group.
ctl::TCanvasPanelEx* MakeTreeButton(QWidget* parent, TTreeButton button, int width, int height);
