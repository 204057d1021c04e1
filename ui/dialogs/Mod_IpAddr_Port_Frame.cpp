/*
 * Joins four octet fields and a port field into one editor whose text is corrected after each
 * change. Every textChanged signal leads to Normalize, which lets NormalizeNumberField decide the
 * text and then restores the cursor or selects the field. The event filter watches only the octets
 * and moves the focus between them on a dot or an arrow key at the edge. The getters read the
 * fields directly, so no separate value has to be kept in step with the text.
 */
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"

#include "ui/dialogs/NumberFieldText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

constexpr int kOctetMax = 255;
constexpr int kPortMax = 65535;

} // namespace

TMod_IpAddr_Port_Frame::TMod_IpAddr_Port_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName("Mod_IpAddr_Port_Frame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // "Courier New" is rarely installed here; the desktop's fixed font lines the digits up too.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont dotFont = font();
    dotFont.setBold(true);
    QLineEdit** edits[] = {&Ip1_Edit, &Ip2_Edit, &Ip3_Edit, &Ip4_Edit};
    QLabel** dots[] = {&Label1, &Label2, &Label3};
    for (int i = 0; i < 4; ++i) {
        // The starting text is set before textChanged is connected, so it stays "000" until
        // something changes the field.
        auto* edit = new QLineEdit(QStringLiteral("000"), this);
        edit->setObjectName(QStringLiteral("Ip%1_Edit").arg(i + 1));
        edit->setFont(fixed);
        edit->setFixedWidth(40);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Normalize(edit, kOctetMax); });
        *edits[i] = edit;
        m_octets[static_cast<size_t>(i)] = edit;
        row->addWidget(edit);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(QStringLiteral("Label%1").arg(i + 1));
            dot->setFont(dotFont);
            *dots[i] = dot;
            row->addWidget(dot);
        }
    }
    Port_Edit = new QLineEdit(QStringLiteral("65535"), this);
    Port_Edit->setObjectName("Port_Edit");
    Port_Edit->setFont(fixed);
    Port_Edit->setFixedWidth(51);
    connect(Port_Edit, &QLineEdit::textChanged, this, [this] { Normalize(Port_Edit, kPortMax); });
    row->addSpacing(8);
    row->addWidget(Port_Edit);
    row->addStretch(1);
    SetEditable(true);
}

void TMod_IpAddr_Port_Frame::Normalize(QLineEdit* edit, int maximum)
{
    const TNumberFieldText result = NormalizeNumberField(edit->text(), maximum);
    // Returning here when nothing has to change leaves the cursor and selection alone while the
    // operator types valid digits.
    if (result.Text == edit->text() && !result.SelectAll)
        return;
    const int cursor = edit->cursorPosition();
    {
        // The rewrite would otherwise run this handler again.
        const QSignalBlocker block(edit);
        edit->setText(result.Text);
    }
    if (result.SelectAll)
        edit->selectAll();
    else
        edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(result.Text.size())));
}

// Relies on SplitIpAddressFields giving at least four entries, whatever the address looks like.
void TMod_IpAddr_Port_Frame::SetIpAddress(const QString& address)
{
    const QStringList fields = SplitIpAddressFields(address);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = m_octets[static_cast<size_t>(i)];
        edit->setText(fields[i]);
        // An unchanged text raises no change, but must still be made valid.
        Normalize(edit, kOctetMax);
    }
}

QString TMod_IpAddr_Port_Frame::GetIpAddress() const
{
    QStringList parts;
    for (const QLineEdit* edit : m_octets)
        parts << QString::number(NumberFieldValue(edit->text()));
    return parts.join('.');
}

void TMod_IpAddr_Port_Frame::SetPort(int port)
{
    // Out-of-range ports are held to the nearest limit: 70000 becomes 65535 and -1 becomes 0.
    Port_Edit->setText(QString::number(std::clamp(port, 0, kPortMax)));
}

int TMod_IpAddr_Port_Frame::GetPort() const { return NumberFieldValue(Port_Edit->text()); }

void TMod_IpAddr_Port_Frame::SetEditable(bool editable)
{
    for (QLineEdit* edit : {Ip1_Edit, Ip2_Edit, Ip3_Edit, Ip4_Edit, Port_Edit}) {
        // Read-only rather than disabled, so the text can still be selected and copied; the button
        // colour marks the fields as locked.
        edit->setReadOnly(!editable);
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, editable ? QColor(Qt::white) : palette().color(QPalette::Button));
        edit->setPalette(p);
    }
}

void TMod_IpAddr_Port_Frame::SetPortVisible(bool visible) { Port_Edit->setVisible(visible); }

// The index of an octet field, or -1 for any other object, including Port_Edit.
int TMod_IpAddr_Port_Frame::OctetIndex(const QObject* edit) const
{
    for (int i = 0; i < 4; ++i)
        if (m_octets[static_cast<size_t>(i)] == edit)
            return i;
    return -1;
}

void TMod_IpAddr_Port_Frame::FocusOctet(int index)
{
    // Adding 4 before the remainder makes the focus wrap both ways: -1 gives 3, the last octet,
    // and 4 gives 0, the first. The index must not be below -4.
    QLineEdit* edit = m_octets[static_cast<size_t>((index + 4) % 4)];
    // With the Tab reason a QLineEdit selects its whole text, so the next digit typed replaces the
    // old octet.
    edit->setFocus(Qt::TabFocusReason);
}

bool TMod_IpAddr_Port_Frame::eventFilter(QObject* watched, QEvent* event)
{
    const int index = OctetIndex(watched);
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* edit = m_octets[static_cast<size_t>(index)];
    // The dot is consumed here, so it does not reach the field; typing "10." fills one octet and
    // moves on to the next.
    if (key->text() == QStringLiteral(".")) {
        FocusOctet(index + 1);
        return true;
    }
    // Arrow keys change fields only at the edge of the text and without modifiers, so Shift+Left
    // still extends the selection.
    if (key->key() == Qt::Key_Left && key->modifiers() == Qt::NoModifier && edit->cursorPosition() == 0) {
        FocusOctet(index - 1);
        return true;
    }
    if (key->key() == Qt::Key_Right && key->modifiers() == Qt::NoModifier
        && edit->cursorPosition() == edit->text().size()) {
        FocusOctet(index + 1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
