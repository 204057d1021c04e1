#pragma once
// The Boolean value editor of the multi-assignment dialog: one check box and OK / Cancel, which
// call back the owning dialog. Owned by that dialog; GUI thread only.

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

#include <functional>

class TValBool_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TValBool_Frame(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetValue(bool value);

    bool Value = false;
    std::function<void(TValBool_Frame*)> OnOK;
    std::function<void(TValBool_Frame*)> OnCancel;

    QCheckBox* Value_CB = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;
};
