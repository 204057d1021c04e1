#pragma once
// The Boolean value editor of the multi-assignment dialog: one check box and OK / Cancel, which
// report to the owning dialog. Owned by that dialog; GUI thread only.

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

class IValueEditorOwner;

class TValBool_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TValBool_Frame(IValueEditorOwner& owner, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetValue(bool value);

    bool Value = false;

    QCheckBox* Value_CB = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    IValueEditorOwner& m_owner;
};
