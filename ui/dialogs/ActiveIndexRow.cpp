/*
 * Builds the row with the check box and the index panel and ties the panel's colour to the box's
 * state.
 */
#include "ui/dialogs/ActiveIndexRow.h"

#include <QHBoxLayout>

namespace ui {

TActiveIndexRow AddActiveIndexRow(QWidget* owner, QFormLayout* form)
{
    TActiveIndexRow row;
    row.Active = new QCheckBox(QStringLiteral("Active"), owner);
    row.Active->setObjectName("Act_CB");
    row.Index = new ctl::TCanvasPanelEx(owner);
    row.Index->setObjectName("Idx_Panel");
    row.Index->setCaption(QStringLiteral("00"));
    row.Index->PanelMain().setBmBorderLineWidth(1);
    row.Index->setFixedSize(32, 20);
    auto* line = new QHBoxLayout;
    line->addWidget(row.Active);
    line->addStretch(1);
    line->addWidget(row.Index);
    form->addRow(line);
    ctl::TCanvasPanelEx* panel = row.Index;
    // The panel is the connection's context, so the lambda cannot run after the panel is gone.
    QObject::connect(row.Active, &QCheckBox::toggled, panel, [panel](bool on) { ColourIndexPanel(panel, on); });
    // The box starts unticked and toggled is sent only on a change, so the first colour is set by
    // hand.
    ColourIndexPanel(panel, false);
    return row;
}

void ColourIndexPanel(ctl::TCanvasPanelEx* panel, bool active)
{
    panel->PanelMain().setBmBkgndColor(active ? 14680031 : 14671871); // light green, light red
}

} // namespace ui
