#pragma once
// The one dialog for the grouping nodes of the agent tree: the network root, a region or a
// cluster. The tree's edit command prepares it for the node kind, shows it through the dialog
// seam and copies the records back after OK; the dialog itself changes nothing else. Created once
// by the main window; window thread.

#include "model/ModelRecords.h"

#include <QDialog>

class TNetworkState;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TContact_Frame;
class TGeneral_Frame;

class TSetupRegionNode_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int TopPanelHeight = 44;
    static constexpr int MaxSiteColumns = 20;

    // The new names count on from the network's next indices (borrowed).
    explicit TSetupRegionNode_Form(TNetworkState& network, QWidget* parent = nullptr);

    // Filled by the caller before the dialog is shown and read after OK.
    TRegionData RegionData;
    TClusterData ClusterData;
    bool IsNetworkRoot = false; // the caller fills and reads the edits itself

    QFrame* Top_Panel = nullptr;
    QRadioButton* Region_RB = nullptr;
    QRadioButton* Cluster_RB = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TGeneral_Frame* General_Frame1 = nullptr;
    TContact_Frame* Contact_Frame1 = nullptr;
    QWidget* TabSheet3 = nullptr; // "Options", clusters only
    QSpinBox* ColStatus_SpinEdit = nullptr;
    QSpinBox* Size_StatusSpinEdit = nullptr;
    QLabel* SizeDef_Label = nullptr;
    QCheckBox* StatusAutoStart_CB = nullptr;
    QSpinBox* SiteCols_SpinEdit = nullptr;
    QCheckBox* SiteAutoStart_CB = nullptr;

    // The top panel at its full height, or at 1 pixel, which hides the choice buttons.
    void SetTopPanelHeight(int height);

public slots:
    void LoadControls();
    void OK_BitBtnClick();
    void Region_RBClick();
    void Cluster_RBClick();
    void Size_StatusSpinEditChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TNetworkState& m_network;
    void SetOptionsVisible(bool visible);
};
