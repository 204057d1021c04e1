#pragma once
// The first row of the template and request dialogs: the "Active" box and the index panel, which
// turns light green while the box is ticked and light red while not. GUI thread only.

#include "controls/CanvasPanelEx.h"

#include <QCheckBox>
#include <QFormLayout>

namespace ui {

struct TActiveIndexRow {
    QCheckBox* Active = nullptr; // "Act_CB"
    ctl::TCanvasPanelEx* Index = nullptr; // "Idx_Panel", the index as its caption
};

// Adds the row to form; the panel follows the box from then on.
TActiveIndexRow AddActiveIndexRow(QWidget* owner, QFormLayout* form);
void ColourIndexPanel(ctl::TCanvasPanelEx* panel, bool active);

} // namespace ui
