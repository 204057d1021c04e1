/*
 * Builds the button row but connects neither button, so the caller must wire both through the
 * returned pointers. The leading stretch takes the spare width and pushes them right.
 */
#include "ui/dialogs/DialogButtons.h"

namespace ui {

TOkCancel AddOkCancelRow(QWidget* owner, QBoxLayout* layout, const QString& okText, const char* okName)
{
    TOkCancel b;
    b.Ok = new QPushButton(okText, owner);
    b.Ok->setObjectName(okName);
    b.Ok->setDefault(true);
    b.Cancel = new QPushButton(QStringLiteral("Cancel"), owner);
    b.Cancel->setObjectName("Cancel_BitBtn");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b.Ok);
    row->addWidget(b.Cancel);
    layout->addLayout(row);
    return b;
}

} // namespace ui
