/*
 * Lets the operator choose one name from a list and hands it back in Selected. The caller fills
 * the list with SetList and writes the host into Host_Panel itself, then calls Execute, which
 * blocks until the dialog closes. The OK button and a double click both end in OkClick, the only
 * place that stores a choice.
 */
#include "ui/dialogs/List_Form.h"

#include "controls/DialogSeam.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/PickListView.h"

#include <QVBoxLayout>

TList_Form::TList_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("List_Form");
    setWindowTitle(QStringLiteral("Service-List"));
    setWindowFlag(Qt::Tool, true);
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    Host_Panel = new QLabel(QStringLiteral("Host:"), this);
    Host_Panel->setObjectName("Host_Panel");
    Host_Panel->setTextFormat(Qt::PlainText); // host names come from the server
    QFont bold = Host_Panel->font();
    bold.setBold(true);
    Host_Panel->setFont(bold);
    ListBox1 = new TPickListView<QListWidget>(this);
    ListBox1->setObjectName("ListBox1");
    QPalette p = ListBox1->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 128));
    ListBox1->setPalette(p);
    layout->addWidget(Host_Panel);
    layout->addWidget(ListBox1, 1);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    connect(OK_BitBtn, &QPushButton::clicked, this, &TList_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TList_Form::OkClick);
}

void TList_Form::SetList(const QStringList& names)
{
    ListBox1->clear();
    ListBox1->addItems(names);
}

bool TList_Form::Execute()
{
    // The form is reused, so the choice and result of the previous showing are reset first.
    // Accepting an entry whose text is empty still returns false.
    Selected.clear();
    setResult(QDialog::Rejected);
    return ctl::DialogSeam::exec(*this) == QDialog::Accepted && !Selected.isEmpty();
}

void TList_Form::OkClick()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    // A list view can have a current row that is not selected, for example after merely gaining
    // focus, so both are checked before the row counts as a choice.
    if (!item || !item->isSelected()) {
        ui::ShowPlainMessage(QStringLiteral("nothing selected"));
        return;
    }
    Selected = item->text();
    accept();
}
