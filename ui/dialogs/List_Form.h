#pragma once
// "Service-List": picks one service name of the agent's host from a copy of the names. Created
// once at start-up; shown modally through the dialog seam; GUI thread.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

class TList_Form : public QDialog {
    Q_OBJECT
public:
    explicit TList_Form(QWidget* parent = nullptr);

    void SetList(const QStringList& names);
    // Shows the picker; true on OK with a name picked (then in Selected).
    bool Execute();
    QString Selected;

    QLabel* Host_Panel = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    void OkClick();
};
