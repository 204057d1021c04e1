#pragma once
// The answer window of a test request: the server's reply as plain text, never interpreted, and
// cut off at a size a text view handles. Created once at start-up; shown modally through the
// dialog seam; GUI thread.

#include <QDialog>
#include <QPlainTextEdit>

#include <string>

class TMemo_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxShownBytes = 1024 * 1024;

    explicit TMemo_Form(QWidget* parent = nullptr);

    // Shows the reply (UTF-8) modally.
    int ShowText(const std::string& reply);

    QPlainTextEdit* Memo1 = nullptr;
};
