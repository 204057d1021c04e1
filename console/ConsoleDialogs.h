#pragma once
// The one way the main window puts a message or a question to the operator, so that tests can
// answer instead of a modal box. The main window borrows it; the start-up owns it.

#include <QString>

class QWidget;

class IConsoleDialogs {
public:
    virtual ~IConsoleDialogs() = default;
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // True when the operator answered "Yes".
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// Message boxes of the desktop.
class TQtConsoleDialogs : public IConsoleDialogs {
public:
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) override;
};
