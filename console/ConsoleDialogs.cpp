/*
 * Puts each message into one call of the console's message dialog and, for a question, reduces the
 * answer to a bool; the parent passed in is not used.
 */
#include "console/ConsoleDialogs.h"

#include "controls/CommonDialogs.h"

void TQtConsoleDialogs::ShowError(QWidget*, const QString& caption, const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtError, caption, text, QStringLiteral("OK"), QString(), QString(), -1, -1,
                    -1, 1);
}

bool TQtConsoleDialogs::AskYesNo(QWidget*, const QString& caption, const QString& text)
{
    // The console's own message dialog, its first button the default.
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, caption, text, QStringLiteral("Yes"),
                           QStringLiteral("No"), QString(), -1, -1, -1, 1) == 1;
}

bool TQtConsoleDialogs::Confirm(QWidget*, const QString& caption, const QString& text)
{
    // The last argument is 2 where AskYesNo passes 1: it makes the second button, Cancel, the
    // default.
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, caption, text, QStringLiteral("Yes"),
                           QStringLiteral("Cancel"), QString(), -1, -1, -1, 2) == ctl::mrOk;
}
