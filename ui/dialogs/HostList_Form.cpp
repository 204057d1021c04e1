/*
 * Shows a list of hosts and returns the name of the one picked. The caller sets Hosts and calls
 * Execute, which builds the rows, runs the dialog modally and reports whether a name was chosen.
 * OkClick is the only place that stores the name, reached by the OK button or a double click.
 */
#include "ui/dialogs/HostList_Form.h"

#include "controls/DialogSeam.h"
#include "ui/StateImages.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/PickListView.h"

#include <QHeaderView>
#include <QVBoxLayout>

THostList_Form::THostList_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("HostList_Form");
    setWindowTitle(QStringLiteral("brakovel Orvanta - Host-List"));
    setWindowFlag(Qt::Tool, true);
    resize(560, 400);
    auto* layout = new QVBoxLayout(this);
    Host_VST = new TPickListView<QTreeWidget>(this);
    Host_VST->setObjectName("Host_VST");
    Host_VST->setRootIsDecorated(false);
    Host_VST->setHeaderLabels({QStringLiteral("State"), QStringLiteral("Name"), QStringLiteral("Services")});
    Host_VST->header()->resizeSection(0, 40);
    Host_VST->header()->resizeSection(1, 200);
    layout->addWidget(Host_VST, 1);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    connect(OK_BitBtn, &QPushButton::clicked, this, &THostList_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Host_VST, &QTreeWidget::itemDoubleClicked, this, &THostList_Form::OkClick);
}

int THostList_Form::StateImage(int32_t state)
{
    if (state == hsUp)
        return 3;
    if (state == hsDown || state == 2)
        return 1;
    return 0;
}

// Clearing deletes the old rows, so the method can be called again after Hosts changes. The tree
// owns the new items through their constructor argument.
void THostList_Form::FillHosts()
{
    Host_VST->clear();
    QFont bold = Host_VST->font();
    bold.setBold(true);
    for (const TNagiosHost& host : Hosts) {
        auto* item = new QTreeWidgetItem(Host_VST);
        item->setIcon(0, AmpelImages().at(StateImage(host.State)));
        item->setText(1, host.Name);
        item->setFont(1, bold);
        item->setForeground(1, QColor(128, 0, 0));
        item->setText(2, QString::number(host.Services.size()));
    }
}

bool THostList_Form::Execute()
{
    FillHosts();
    // The dialog is reused, so the last pick and result are wiped before showing; otherwise a
    // cancelled run could still offer the old name.
    Selected.clear();
    setResult(QDialog::Rejected);
    const int result = ctl::DialogSeam::exec(*this);
    // Selected is a copy of the text and survives the removal of the rows. An empty host name
    // counts as no pick, even after OK.
    Host_VST->clear();
    return result == QDialog::Accepted && !Selected.isEmpty();
}

void THostList_Form::OkClick()
{
    const QTreeWidgetItem* item = Host_VST->currentItem();
    // A row can stay current after it has been deselected, so both conditions are tested; on
    // failure the dialog stays open.
    if (!item || !item->isSelected()) {
        ui::ShowPlainMessage(QStringLiteral("nothing selected"));
        return;
    }
    Selected = item->text(1);
    accept();
}
