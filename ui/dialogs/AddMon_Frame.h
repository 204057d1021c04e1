#pragma once
// Edits one SNMP monitoring slot of a run-time agent: its template assignment, switches, interval
// and notification. Only clearing the assignment acts; the other top buttons are there for the
// commands that have none. Lives in the status monitoring window; window thread.

#include "ui/dialogs/SendOnceGroups.h"

#include <QWidget>

struct TMonitorSlot;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class TAddMon_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TAddMon_Frame(QWidget* parent = nullptr);

    TMonitorSlot* Slot = nullptr; // the slot being edited; borrowed

    QFrame* Top_Panel = nullptr;
    QToolButton* Assign_TB = nullptr;
    QToolButton* DelTmpl_TB = nullptr;
    QFrame* Separator = nullptr;
    QToolButton* List_TB = nullptr;
    QToolButton* Edior_TB = nullptr;
    QToolButton* Help_TB = nullptr;
    QLabel* Idx_Label = nullptr;
    QLabel* Name_Label = nullptr;
    QLabel* OP_Label = nullptr;
    QLabel* Descr_Label = nullptr;
    TTemplatePropertyControls Props;
    QFrame* Bottom_Panel = nullptr;
    QPushButton* OK_BitBtn = nullptr;

    void LayoutTopButtons();
    void LayoutBottom();

signals:
    void Accepted();

public slots:
    void DelTmpl_TBClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
