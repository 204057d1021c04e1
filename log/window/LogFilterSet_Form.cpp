/*
 * Builds the dialog for one filter and moves the values between its controls and a private copy.
 * SetFilter fills both before the dialog is shown; only OK writes the controls back to the copy.
 * The caller reads Filter() after the dialog was accepted, and after Cancel the copy still holds
 * what SetFilter gave it.
 */
#include "log/window/LogFilterSet_Form.h"

#include "log/window/InstanceCaption.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogFilterSet_Form::TLogFilterSet_Form(QWidget* parent)
    : QDialog(parent)
    , Act_CB(new QCheckBox(QStringLiteral("Active"), this))
    , Case_CB(new QCheckBox(QStringLiteral("case sensitive"), this))
    , Not_CB(new QCheckBox(QStringLiteral("NOT"), this))
    , Filter_Edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frm_setlogflt"));
    setWindowTitle(QStringLiteral("Log-Filter Setup"));
    Act_CB->setObjectName(QStringLiteral("Act_CB"));
    Case_CB->setObjectName(QStringLiteral("Case_CB"));
    Not_CB->setObjectName(QStringLiteral("Not_CB"));
    Filter_Edit->setObjectName(QStringLiteral("Filter_Edit"));

    auto* label = new QLabel(QStringLiteral("Filter"), this);
    label->setObjectName(QStringLiteral("Label1"));
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Ok_BitBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel_BitBtn"));

    auto* checks = new QHBoxLayout;
    checks->addWidget(Act_CB);
    checks->addWidget(Case_CB);
    checks->addWidget(Not_CB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addWidget(label);
    layout->addWidget(Filter_Edit);
    layout->addLayout(buttons);
    // The dialog takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &TLogFilterSet_Form::Ok_BitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLogFilterSet_Form::SetInstance(int n)
{
    m_instance = n;
    setWindowTitle(WithInstancePrefix(windowTitle(), n));
}

// Must be called before each showing, because the dialog object is reused and its controls would
// otherwise still hold the previous input.
void TLogFilterSet_Form::SetFilter(const TLogFilter& filter)
{
    m_filter = filter;
    Filter_Edit->setText(filter.sFilter);
    Act_CB->setChecked(filter.bActive);
    Not_CB->setChecked(filter.bNot);
    Case_CB->setChecked(filter.bCase);
}

void TLogFilterSet_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A reused dialog would otherwise keep the focus where it was last, for example on a button.
    Filter_Edit->setFocus();
}

void TLogFilterSet_Form::Ok_BitBtnClick()
{
    // Returns without closing, so the user can go on typing. The text is not trimmed: a single
    // blank counts as a filter text.
    if (Filter_Edit->text().isEmpty())
        return;
    m_filter.sFilter = Filter_Edit->text();
    m_filter.bActive = Act_CB->isChecked();
    m_filter.bCase = Case_CB->isChecked();
    m_filter.bNot = Not_CB->isChecked();
    // Comes last, so that Filter() already has the new values when the caller sees Accepted.
    accept();
}
