/*
 * Shows a text file in a read-only box above a panel with the OK button. The constructor lays the
 * widgets out and puts in a placeholder text; each show then reads the file again before the base
 * class handles the event. The panel has no layout of its own, so the form watches its resize
 * events and places the button itself.
 */
#include "console/License_Form.h"

#include "platform/ProgramPaths.h"

#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString NOT_FOUND = QStringLiteral("error - not found");
constexpr int OK_RIGHT_GAP = 8;
} // namespace

TLicense_Form::TLicense_Form(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("License"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(640, 480);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFont(QStringLiteral("Verdana")));
    Memo1->setStyleSheet(QStringLiteral("color: navy;"));
    Memo1->setPlainText(NOT_FOUND);

    Bottom_Panel = new QWidget(this);
    Bottom_Panel->setFixedHeight(40);
    OK_BitBtn = new QPushButton(QStringLiteral("OK"), Bottom_Panel);
    OK_BitBtn->setDefault(true);
    // Sized now: a button left to take its size at the first show would shrink after the panel's
    // resize has placed it, and stand away from the right edge.
    OK_BitBtn->resize(OK_BitBtn->sizeHint());
    connect(OK_BitBtn, &QPushButton::clicked, this, &QDialog::accept);
    Bottom_Panel->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    layout->addWidget(Bottom_Panel);
}

QString TLicense_Form::LicenseFileName() const
{
    // The folder and the relative path are joined without a separator, so ProgramDirectory must
    // end with one.
    return m_fileName.isEmpty() ? Platform::ProgramDirectory() + QStringLiteral("License/license-readme.txt")
                                : m_fileName;
}

void TLicense_Form::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TLicense_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Bottom_Panel && event->type() == QEvent::Resize)
        Bottom_PanelResize();
    return QDialog::eventFilter(watched, event);
}

void TLicense_Form::FormShow()
{
    QFile file(LicenseFileName());
    // When the file cannot be opened the box keeps what it had: the placeholder at first, later
    // the text of the last successful read.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        Memo1->setPlainText(QString::fromUtf8(file.readAll()));
}

void TLicense_Form::Bottom_PanelResize()
{
    // With a panel of 640 by 40 and a button of 80 by 24 this gives x = 640 - 80 - 8 = 552 and y =
    // (40 - 24) / 2 = 8.
    OK_BitBtn->move(Bottom_Panel->width() - OK_BitBtn->width() - OK_RIGHT_GAP,
                    (Bottom_Panel->height() - OK_BitBtn->height()) / 2);
}
