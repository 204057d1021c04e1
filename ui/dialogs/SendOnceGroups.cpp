/*
 * Builds two groups of controls inside boxes that the caller provides, and keeps a note in step
 * with two of them. The returned struct holds plain pointers; the widgets belong to their boxes
 * through Qt's parent relation, so the pointers are good only as long as the boxes live. Loading
 * and storing values is left to the caller.
 */
#include "ui/dialogs/SendOnceGroups.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

QCheckBox* Check(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // A new spin box holds 0, and setRange moves that into the range: the threshold with 1 to 600
    // starts at 1, the interval with 0 to 300 at 0.
    spin->setRange(min, max);
    return spin;
}

} // namespace

TTemplatePropertyControls BuildTemplatePropertyGroups(QGroupBox* properties, QGroupBox* notification)
{
    TTemplatePropertyControls c;
    c.Active_CB = Check(properties, "Active_CB", QStringLiteral("Active"));
    c.Request_CB = Check(properties, "Request_CB", QStringLiteral("Send List"));
    c.GlobSate_CB = Check(properties, "GlobSate_CB", QStringLiteral("Global State Update"));
    c.Time_SpinEdit = Spin(properties, "Time_SpinEdit", 0, 300);
    c.Info_Label = new QLabel(QStringLiteral("(send once !)"), properties);
    c.Info_Label->setObjectName(QStringLiteral("Info_Label"));
    auto* p = new QGridLayout(properties);
    p->addWidget(c.Active_CB, 0, 0);
    p->addWidget(c.Request_CB, 1, 0);
    p->addWidget(c.GlobSate_CB, 2, 0);
    p->addWidget(new QLabel(QStringLiteral("Interval"), properties), 0, 1);
    p->addWidget(c.Time_SpinEdit, 0, 2);
    p->addWidget(new QLabel(QStringLiteral("sec."), properties), 0, 3);
    // The note spans columns 1 to 3, below the interval's caption, box and unit.
    p->addWidget(c.Info_Label, 1, 1, 1, 3);

    c.NotifyMail_CB = Check(notification, "NotifyMail_CB", QStringLiteral("eMail"));
    c.NotifySms_CB = Check(notification, "NotifySms_CB", QStringLiteral("SMS"));
    c.ErrTime_SpinEdit = Spin(notification, "ErrTime_SpinEdit", 1, 600);
    auto* n = new QGridLayout(notification);
    n->addWidget(c.NotifyMail_CB, 0, 0);
    n->addWidget(c.NotifySms_CB, 1, 0);
    n->addWidget(new QLabel(QStringLiteral("Threshold"), notification), 0, 1);
    n->addWidget(c.ErrTime_SpinEdit, 0, 2);
    n->addWidget(new QLabel(QStringLiteral("min"), notification), 0, 3);

    // The lambdas copy the struct, because the local c is gone once this function returns. The
    // label as context object ends both connections when it is destroyed.
    QObject::connect(c.Time_SpinEdit, &QSpinBox::valueChanged, c.Info_Label, [c] { UpdateSendOnceInfo(c); });
    QObject::connect(c.Active_CB, &QCheckBox::toggled, c.Info_Label, [c] { UpdateSendOnceInfo(c); });
    // Sets the first state by hand, since no signal has fired yet: the interval is 0 but the box
    // is off, so the note starts hidden.
    UpdateSendOnceInfo(c);
    return c;
}

void UpdateSendOnceInfo(const TTemplatePropertyControls& c)
{
    c.Info_Label->setVisible(c.Time_SpinEdit->value() == 0 && c.Active_CB->isChecked());
}
