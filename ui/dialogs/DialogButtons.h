#pragma once
// The OK / Cancel row that the configuration dialogs and value editors end with: both buttons at
// the right, OK the default button. GUI thread only.

#include <QBoxLayout>
#include <QPushButton>

namespace ui {

struct TOkCancel {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

// Creates the two buttons as children of owner, named "<okName>" and "Cancel_BitBtn", and adds
// them as a row to layout.
TOkCancel AddOkCancelRow(QWidget* owner, QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                         const char* okName = "OK_BitBtn");

} // namespace ui
