#include "log/window/LogUiSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::function<int(const TLogMessageRequest&)>& messageHandler()
{
    static std::function<int(const TLogMessageRequest&)> handler;
    return handler;
}

std::function<QString(const QString&)>& directoryHandler()
{
    static std::function<QString(const QString&)> handler;
    return handler;
}

std::function<int(QDialog&)>& dialogHandler()
{
    static std::function<int(QDialog&)> handler;
    return handler;
}

QMessageBox::Icon iconFor(TLogMsgType type)
{
    switch (type) {
    case TLogMsgType::Warning:
        return QMessageBox::Warning;
    case TLogMsgType::Error:
        return QMessageBox::Critical;
    case TLogMsgType::Confirmation:
        return QMessageBox::Question;
    case TLogMsgType::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

int ShowLogMessage(QWidget* parent, const TLogMessageRequest& request)
{
    if (messageHandler())
        return messageHandler()(request);
    QMessageBox box(iconFor(request.Type), request.Caption, request.Text, QMessageBox::NoButton, parent);
    const QStringList buttons = request.Buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.Buttons;
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::AcceptRole);
    box.exec();
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? 0 : int(chosen) + 1;
}

QString SelectLogDirectory(QWidget* parent, const QString& start)
{
    if (directoryHandler())
        return directoryHandler()(start);
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

int ExecLogDialog(QDialog& dialog)
{
    if (dialogHandler())
        return dialogHandler()(dialog);
    return dialog.exec();
}

void SetLogMessageHandler(std::function<int(const TLogMessageRequest&)> handler)
{
    messageHandler() = std::move(handler);
}

void SetLogDirectoryHandler(std::function<QString(const QString&)> handler)
{
    directoryHandler() = std::move(handler);
}

void SetLogDialogHandler(std::function<int(QDialog&)> handler)
{
    dialogHandler() = std::move(handler);
}
