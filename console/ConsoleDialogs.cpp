#include "console/ConsoleDialogs.h"

#include "controls/CommonDialogs.h"

#include <QMessageBox>

void TQtConsoleDialogs::ShowError(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // the text may carry file names and server replies
    box.exec();
}

bool TQtConsoleDialogs::AskYesNo(QWidget*, const QString& caption, const QString& text)
{
    // The console's own message dialog, its first button the default.
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, caption, text, QStringLiteral("Yes"),
                           QStringLiteral("No"), QString(), -1, -1, -1, 1) == 1;
}
