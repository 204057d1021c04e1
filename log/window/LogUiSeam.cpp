#include "log/window/LogUiSeam.h"

#include "controls/CommonDialogs.h"

#include <QFileDialog>

namespace {

std::function<QString(const QString&)>& directoryHandler()
{
    static std::function<QString(const QString&)> handler;
    return handler;
}

} // namespace

void ShowLogError(const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtError, QStringLiteral("Error"), text, QStringLiteral("OK"), QString(),
                    QString(), -1, 0, 0, 1);
}

bool AskLogQuestion(const QString& text)
{
    return ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, QString(), text, QStringLiteral("Yes"),
                           QStringLiteral("No"), QString(), -1, -1, 0, 1) == ctl::mrOk;
}

QString SelectLogDirectory(QWidget* parent, const QString& start)
{
    if (directoryHandler())
        return directoryHandler()(start);
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

void SetLogDirectoryHandler(std::function<QString(const QString&)> handler)
{
    directoryHandler() = std::move(handler);
}
