/*
 * Wraps one message routine, fixing the icon, caption and button texts for each kind of message.
 */
#include "ui/dialogs/DialogMessages.h"

#include "controls/CommonDialogs.h"

namespace ui {

void ShowPlainMessage(const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtInformation, kMessageCaption, text, QStringLiteral("OK"), QString(),
                    QString(), 0, 0, 0, 1);
}

void ShowErrorMessage(const QString& text)
{
    ShowErrorMessage(kMessageCaption, text);
}

void ShowErrorMessage(const QString& caption, const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtError, caption, text, QStringLiteral("OK"), QString(), QString(),
                    0, 0, 0, 1);
}

// The first button, labelled "Yes", is reported as mrOk. Every other result, including one from
// closing the dialog without a choice, counts as no.
bool AskYesNo(const QString& text, const QString& noText, int focused)
{
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, kMessageCaption, text, QStringLiteral("Yes"), noText, QString(), -1, -1, 0, focused)
        == ctl::mrOk;
}

} // namespace ui
