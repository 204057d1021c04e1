/*
 * Builds the row with a tick box at the left and an index label at the right, and ties the label's
 * background to the box's toggled signal.
 */
#include "ui/ActiveIndexRow.h"

#include <QHBoxLayout>

namespace ui {

TActiveIndexRow AddActiveIndexRow(QWidget* owner, QFormLayout* form)
{
    TActiveIndexRow row;
    row.Active = new QCheckBox(QStringLiteral("Active"), owner);
    row.Active->setObjectName("Act_CB");
    row.Index = new QLabel(QStringLiteral("00"), owner);
    row.Index->setObjectName("Idx_Panel");
    row.Index->setTextFormat(Qt::PlainText);
    row.Index->setAlignment(Qt::AlignCenter);
    row.Index->setMinimumWidth(32);
    auto* line = new QHBoxLayout;
    line->addWidget(row.Active);
    line->addStretch(1);
    line->addWidget(row.Index);
    form->addRow(line);
    QLabel* panel = row.Index;
    // The label is the connection's context object, so the lambda is dropped with it and cannot
    // use a dead pointer.
    QObject::connect(row.Active, &QCheckBox::toggled, panel, [panel](bool on) { ColourIndexPanel(panel, on); });
    // A new box is unticked and toggled fires only on a change, so the first colour is set by
    // hand.
    ColourIndexPanel(panel, false);
    return row;
}

// 14671871 is 0xDFDFFF with red in the lowest byte, hence #FFDFDF; 0xDFFFDF reads the same either
// way.
void ColourIndexPanel(QLabel* panel, bool active)
{
    // 14680031 and 14671871 in the platform's blue-green-red order.
    panel->setStyleSheet(active ? QStringLiteral("background-color: #DFFFDF;")
                                : QStringLiteral("background-color: #FFDFDF;"));
}

} // namespace ui
