#pragma once
// The one way the log windows ask the operator anything: messages, the folder dialog and
// modal dialogs go through here, so that tests can give the answers without a blocking window.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

enum class TLogMsgType { Information, Warning, Error, Confirmation };

struct TLogMessageRequest {
    TLogMsgType Type = TLogMsgType::Information;
    QString Caption;
    QString Text;
    QStringList Buttons; // captions, the first is button 1
};

// Shows the message and returns the chosen button (1..3), 0 when closed without a choice.
int ShowLogMessage(QWidget* parent, const TLogMessageRequest& request);

// A folder chosen by the operator, starting at start; empty when cancelled.
QString SelectLogDirectory(QWidget* parent, const QString& start);

// Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
int ExecLogDialog(QDialog& dialog);

// Test hooks; an empty function restores the real behaviour.
void SetLogMessageHandler(std::function<int(const TLogMessageRequest&)> handler);
void SetLogDirectoryHandler(std::function<QString(const QString& start)> handler);
void SetLogDialogHandler(std::function<int(QDialog&)> handler);
