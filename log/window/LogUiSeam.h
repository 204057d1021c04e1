#pragma once
// What the log windows ask the operator besides their own dialogs: messages go through the
// console's message dialog routine (and so through its dialog seam, which tests answer), the
// folder choice through a hook of its own that tests replace.

#include <QString>

#include <functional>

class QWidget;

// An error message to the operator, caption "Error".
void ShowLogError(const QString& text);

// A confirmation with the buttons "Yes" and "No" and no caption; true for "Yes".
bool AskLogQuestion(const QString& text);

// A folder chosen by the operator, starting at start; empty when cancelled.
QString SelectLogDirectory(QWidget* parent, const QString& start);

// Test hook; an empty function restores the folder dialog.
void SetLogDirectoryHandler(std::function<QString(const QString& start)> handler);
