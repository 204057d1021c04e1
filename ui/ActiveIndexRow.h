#pragma once
// The first row of the template and request dialogs: the "Active" box and the index panel, which
// turns light green while the box is ticked and light red while not. GUI thread only.

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

namespace ui {

struct TActiveIndexRow {
    QCheckBox* Active = nullptr; // "Act_CB"
    QLabel* Index = nullptr;     // "Idx_Panel"
};

// Adds the row to form; the panel follows the box from then on.
TActiveIndexRow AddActiveIndexRow(QWidget* owner, QFormLayout* form);
void ColourIndexPanel(QLabel* panel, bool active);

} // namespace ui
