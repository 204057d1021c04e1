#pragma once
// The integer value editor of the multi-assignment dialog: a name, a field that takes decimal or
// hexadecimal ("0x", "$") input and keeps every other character out (typed or pasted), and OK /
// Cancel, which report to the owning dialog. A double click toggles the notation. Owned by the
// multi-assignment dialog; GUI thread only.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdint>

class IValueEditorOwner;

class TValInt_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TValInt_Frame(IValueEditorOwner& owner, QWidget* parent = nullptr);

    void SetName(const QString& name);
    void SetValue(int32_t value);

    int32_t Value = 0;

    QLabel* Name_Label = nullptr;
    QLineEdit* Value_Edit = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

    // The double click on the field.
    void ToggleNotation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IValueEditorOwner& m_owner;
    void OkClick();
};
