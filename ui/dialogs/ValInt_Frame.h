#pragma once
// The integer value editor of the multi-assignment dialog: a name, a field that takes decimal or
// hexadecimal ("0x", "$") input and keeps every other character out (typed or pasted), and OK /
// Cancel, which call back the owning dialog. A double click toggles the notation. Owned by the
// multi-assignment dialog; GUI thread only.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>

class TValInt_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TValInt_Frame(QWidget* parent = nullptr);

    void SetName(const QString& name);
    void SetValue(int32_t value);

    int32_t Value = 0;
    std::function<void(TValInt_Frame*)> OnOK;
    std::function<void(TValInt_Frame*)> OnCancel;

    QLabel* Name_Label = nullptr;
    QLineEdit* Value_Edit = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

    // The double click on the field.
    void ToggleNotation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OkClick();
};
