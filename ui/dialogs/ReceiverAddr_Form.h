#pragma once
// The small modal dialog that asks for one new receiver: its address and an optional name. Created
// once at start-up; shown through the dialog seam by the receiver list editor; GUI thread only.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class TReceiverAddr_Form : public QDialog {
    Q_OBJECT
public:
    explicit TReceiverAddr_Form(QWidget* parent = nullptr);

    // Empties both fields, sets the caption by mode (0 mail, 1 SMS) and shows the dialog.
    // True on OK; then Address() holds a non-empty text.
    bool Execute(int mode);
    // Both trimmed.
    QString Address() const;
    QString Name() const;

    QLineEdit* Addr_Edit = nullptr;
    QLineEdit* Name_Edit = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    void OkClick();
};
