#pragma once
// The small windows that the start-up creates with the other dialogs although no command opens
// them yet: the status monitoring window around the slot editor, the agent type choice, the agent
// reference list and the template properties dialog. Owned by the main window; window thread.

#include "ui/dialogs/SendOnceGroups.h"

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
class TAddMon_Frame;
class TVeskAgent;

// "Status Monitoring - Template Assignment": a tool window holding the slot editor.
class TStatusMon_Form : public QDialog {
    Q_OBJECT
public:
    explicit TStatusMon_Form(QWidget* parent = nullptr);
    TAddMon_Frame* AddMon_Frame1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// "brakovel Orvanta - Agent Init": the monitoring type of a new agent; only Nagios can be chosen.
class TAgentIP_Form : public QDialog {
    Q_OBJECT
public:
    explicit TAgentIP_Form(QWidget* parent = nullptr);
    QRadioButton* Nagios_RB = nullptr;
    QRadioButton* SNMP_RB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// "brakovel Orvanta -Agent Referece List": one line per agent of the list it is given.
class TAgentList_Form : public QDialog {
    Q_OBJECT
public:
    explicit TAgentList_Form(QWidget* parent = nullptr);
    const std::vector<std::shared_ptr<TVeskAgent>>* Agents = nullptr; // borrowed; nothing sets it yet
    QListWidget* Coll_LB = nullptr;
    QPushButton* OK_Btn = nullptr;
    QPushButton* Help_Btn = nullptr;

    void FillList();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// "brakovel Orvanta - Setup Properties": template properties and notification for several slots.
class TSetProps_Form : public QDialog {
    Q_OBJECT
public:
    explicit TSetProps_Form(QWidget* parent = nullptr);
    TTemplatePropertyControls Props;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};
