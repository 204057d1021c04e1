/*
 * Wraps the message dialog and Qt's folder dialog in three calls with plain arguments and results.
 */
#include "log/window/LogUiSeam.h"

#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"

#include <QFileDialog>
#include <QUrl>

void ShowLogError(const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtError, QStringLiteral("Error"), text, QStringLiteral("OK"), QString(),
                    QString(), -1, 0, 0, 1);
}

bool AskLogQuestion(const QString& text)
{
    // A result other than mrOk, whichever way the dialog ended, counts as no.
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, QString(), text, QStringLiteral("Yes"),
                           QStringLiteral("No"), QString(), -1, -1, 0, 1) == ctl::mrOk;
}

QString SelectLogDirectory(QWidget* parent, const QString& start)
{
    // The folder dialog as QFileDialog::getExistingDirectory makes it.
    QFileDialog dialog(parent, QString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // An accepted dialog without a selection gives the same empty string as a cancelled one.
    if (ctl::DialogSeam::exec(dialog) != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return {};
    return dialog.selectedUrls().constFirst().toLocalFile();
}
