/*
 * Lays out the descriptive fields and keeps their lengths within bounds. The line edits enforce
 * their own maximum, whereas the description memo has none and is cut after each change. The link
 * button passes on the text as it stands in the edit, saved or not.
 */
#include "ui/dialogs/General_Frame.h"

#include "ui/dialogs/LinkOpen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>

TGeneral_Frame::TGeneral_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("General_Frame1"));
    // A maxLength of 0 leaves Qt's own default limit in place, as for the link.
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    Name_Edit = edit("Name_Edit", 100);
    ShortName_Edit = edit("ShortName_Edit", 15);
    Info_Edit = edit("Info_Edit", 100);
    Link_Edit = edit("Link_Edit", 0);
    Description_Memo = new QPlainTextEdit(this);
    Description_Memo->setObjectName(QStringLiteral("Description_Memo"));
    Description_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CheckLink_TB = new QToolButton(this);
    CheckLink_TB->setObjectName(QStringLiteral("CheckLink_TB"));
    CheckLink_TB->setText(QStringLiteral("..."));
    CheckLink_TB->setToolTip(QStringLiteral("Check Link"));

    auto* link = new QHBoxLayout;
    link->addWidget(Link_Edit);
    link->addWidget(CheckLink_TB);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name"), Name_Edit);
    form->addRow(QStringLiteral("Short-Name"), ShortName_Edit);
    form->addRow(QStringLiteral("Info Text"), Info_Edit);
    form->addRow(QStringLiteral("Description"), Description_Memo);
    form->addRow(QStringLiteral("Link"), link);

    connect(CheckLink_TB, &QToolButton::clicked, this, &TGeneral_Frame::CheckLink_TBClick);
    connect(Description_Memo, &QPlainTextEdit::textChanged, this,
            [this] { LimitPlainText(Description_Memo, MaxDescription); });
}

void TGeneral_Frame::CheckLink_TBClick()
{
    OpenLink(Link_Edit->text());
}

// Keeps the first maxChars characters: with a limit of 1000, text of 1003 loses its last three,
// even if the insertion was in the middle.
void TGeneral_Frame::LimitPlainText(QPlainTextEdit* memo, int maxChars)
{
    const QString text = memo->toPlainText();
    if (text.size() <= maxChars)
        return;
    // Setting the text would emit textChanged and enter this method again through the connection,
    // so the memo's signals stay blocked until return.
    const QSignalBlocker block(memo);
    memo->setPlainText(text.left(maxChars));
    // Replacing the text puts the cursor at the start, where further typing would land in front of
    // the old text.
    memo->moveCursor(QTextCursor::End);
}
