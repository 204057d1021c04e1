/*
 * Shows a server reply in a read-only, unwrapped text view and empties the view again once the
 * dialog closes.
 */
#include "ui/dialogs/Memo_Form.h"

#include "controls/DialogSeam.h"

#include <QVBoxLayout>

TMemo_Form::TMemo_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("Memo_Form");
    setWindowTitle(QStringLiteral("brakovel Orvanta - Memo"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
}

int TMemo_Form::ShowText(const std::string& reply)
{
    const bool cut = reply.size() > kMaxShownBytes;
    // The limit counts bytes, not characters: 1048576 bytes are shown whole, one more byte brings
    // the cut and its mark. A cut inside a multi-byte character leaves a replacement character at
    // the end.
    QString text = QString::fromUtf8(reply.data(), static_cast<qsizetype>(cut ? kMaxShownBytes : reply.size()));
    if (cut)
        text += QStringLiteral("\n[...]");
    Memo1->setPlainText(text);
    const int result = ctl::DialogSeam::exec(*this);
    Memo1->clear();
    return result;
}
