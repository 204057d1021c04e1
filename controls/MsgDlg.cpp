#include "controls/MsgDlg.h"

#include "controls/TitleFit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace ctl {

namespace {

QStyle::StandardPixmap iconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

int TMsgDlg::buttonCount(const TMsgDlgOptions& o)
{
    const bool two = !o.caption2.trimmed().isEmpty();
    const bool three = two && !o.caption3.trimmed().isEmpty();
    return three ? 3 : two ? 2 : 1;
}

TMsgDlg::TMsgDlg(const TMsgDlgOptions& o, QWidget* parent) : QDialog(parent), m_defaultIndex(o.defaultIndex)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(o.caption);
    setProperty("messageText", o.text);

    auto* top = new QHBoxLayout;
    const QStyle::StandardPixmap icon = iconFor(o.type);
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName("Image");
        iconLabel->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        iconLabel->setAlignment(Qt::AlignTop);
        top->addWidget(iconLabel);
    }
    auto* message = new QLabel(this);
    message->setObjectName("Message");
    // The text carries agent names and server replies: never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setText(o.text);
    message->setWordWrap(true);
    top->addWidget(message, 1);

    // The platform's button sets by count; captions go to them in row order.
    const int n = buttonCount(o);
    struct Kind {
        int result;
        QStyle::StandardPixmap glyph;
    };
    QList<Kind> kinds;
    if (n == 1)
        kinds = {{mrOk, QStyle::SP_DialogOkButton}};
    else if (n == 2)
        kinds = {{mrOk, QStyle::SP_DialogOkButton}, {mrCancel, QStyle::SP_DialogCancelButton}};
    else
        kinds = {{mrNo, QStyle::SP_DialogNoButton}, {mrOk, QStyle::SP_DialogOkButton},
                 {mrCancel, QStyle::SP_DialogCancelButton}};
    const QString captions[] = {o.caption1, o.caption2, o.caption3};
    const int glyphs[] = {o.glyph1, o.glyph2, o.glyph3};

    // The row is placed by hand (resizeEvent): a layout would centre it a pixel off the rule.
    for (int i = 0; i < n; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Button%1").arg(i + 1));
        b->setFixedSize(ButtonWidth, ButtonHeight);
        if (glyphs[i] == -1)
            b->setIcon(style()->standardIcon(kinds[i].glyph));
        const int result = kinds[i].result;
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        m_buttons.append(b);
    }
    // No button answers Enter on its own account: Return and Enter press the focused button,
    // whichever it is (an auto-default button handles them while it has the focus).
    for (QPushButton* b : m_buttons) {
        b->setDefault(false);
        b->setAutoDefault(true);
    }
    m_cancelResult = n == 1 ? mrOk : mrCancel;

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addSpacing(ButtonHeight);
    setMinimumWidth(minimumWidthFor(n));
    // A short message would leave the dialog too narrow for its title.
    KeepTitleReadable(*this);
}

int TMsgDlg::firstButtonLeft(int dialogWidth, int buttons)
{
    return (dialogWidth - (buttons - 1) * ButtonGap - buttons * ButtonWidth) / 2;
}

void TMsgDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    int x = firstButtonLeft(width(), int(m_buttons.size()));
    const int y = height() - layout()->contentsMargins().bottom() - ButtonHeight;
    for (QPushButton* b : m_buttons) {
        b->move(x, y);
        x += ButtonWidth + ButtonGap;
    }
}

void TMsgDlg::reject() { done(m_cancelResult); }

void TMsgDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* b : m_buttons) {
            if (b->hasFocus()) {
                b->click();
                return;
            }
        }
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMsgDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogShow();
}

void TMsgDlg::DialogShow()
{
    if (m_defaultIndex >= 1 && m_defaultIndex <= m_buttons.size())
        m_buttons[m_defaultIndex - 1]->setFocus(Qt::OtherFocusReason);
}

} // namespace ctl
