#pragma once
// "Setup Parametres": the parameters that the agent dialog can set on several Nagios templates at
// once (Active and Interval), each confirmed in its own value editor before it counts. Created
// once at start-up, shown modally through the dialog seam; GUI thread only.

#include "ui/dialogs/ValBool_Frame.h"
#include "ui/dialogs/ValInt_Frame.h"
#include "ui/dialogs/ValueEditorOwner.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdint>
#include <variant>
#include <vector>

using TParamValue = std::variant<int32_t, QString, double, bool>;

class TNagTmplMulti_Form : public QDialog, private IValueEditorOwner {
    Q_OBJECT
public:
    // Template intervals outside this range are held to it, as the template dialog holds them:
    // a 0 would make a template due on every pass of the scheduler.
    static constexpr int32_t kMinInterval = 10;
    static constexpr int32_t kMaxInterval = 10000;

    explicit TNagTmplMulti_Form(QWidget* parent = nullptr);

    // Shows the dialog modally; the result of the dialog (QDialog::Accepted on OK).
    int Execute();

    // The value of the first checked parameter with that Id; false when none is checked.
    bool GetParam(int32_t id, TParamValue& value) const;
    void BuildParams();
    bool Editing() const { return m_editing != nullptr; }

    QTreeWidget* Param_VST = nullptr;
    QGroupBox* ParamSet_GB = nullptr;
    QWidget* Frame_Panel = nullptr;
    QWidget* Bottom_Panel = nullptr;
    QPushButton* Ok_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;
    TValInt_Frame* ValInt_Frame = nullptr;
    TValBool_Frame* ValBool_Frame = nullptr;

    // The parameter node's item of that Id, for tests and the agent dialog.
    QTreeWidgetItem* ParamItem(int32_t id) const;

protected:
    void reject() override;

private:
    struct TParam {
        int32_t Kind = 0;      // 0 group heading, 1 parameter
        int32_t ValueType = 0; // 1 integer, 2 text, 3 floating point, 4 Boolean
        int32_t Editor = 0;    // 0 none, 1 integer, 2 Boolean
        QString Name;
        QString TextValue;
        int32_t IntValue = 0;
        bool BoolValue = false;
        double FloatValue = 0;
        int32_t Id = -1;
    };

    TParam* ParamOf(const QTreeWidgetItem* item) const;
    void ItemChanged(QTreeWidgetItem* item, int column);
    void OpenEditor(QTreeWidgetItem* item);
    void EditorOk() override;
    void CancelEditor() override;
    void LeaveEditing();
    void ShowTexts(QTreeWidgetItem* item);

    std::vector<TParam> m_params;
    QTreeWidgetItem* m_editing = nullptr;
    bool m_building = false;
};
