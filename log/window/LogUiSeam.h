#pragma once
// What the log windows ask the operator besides their own dialogs: messages go through the
// console's message dialog routine, the folder choice through a folder dialog; both are shown
// through the one dialog seam (controls/DialogSeam.h), which tests answer.

#include <QString>

class QWidget;

// An error message to the operator, caption "Error".
void ShowLogError(const QString& text);

// A confirmation with the buttons "Yes" and "No" and no caption; true for "Yes".
bool AskLogQuestion(const QString& text);

// A folder chosen by the operator, starting at start; empty when cancelled.
QString SelectLogDirectory(QWidget* parent, const QString& start);
