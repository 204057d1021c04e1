#pragma once
// The message dialog with one, two or three caller-captioned buttons ("Yes" and "Cancel",
// "OK" ...): an icon by the dialog type, the text, and one centred row of 80 x 25 buttons 20
// pixels apart; the chosen button is focused on show; the dialog stays on top. Results: the OK
// button 1, Cancel 2, No 7. Return and Enter press the focused button; Escape and closing the
// window answer as the Cancel button, or as the only button of a notice. Created per question by ShowMsgDlg (ButtonLooks.h) and shown through
// DialogSeam.

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QString>

namespace ctl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrNo = 7;

struct TMsgDlgOptions {
    TMsgDlgType type = TMsgDlgType::mtConfirmation;
    QString caption;
    QString text;
    QString caption1;
    QString caption2;
    QString caption3;
    int defaultIndex = 1; // 1..3 focuses that button; other values none
    int glyph1 = 0;       // -1: the button always shows its glyph
    int glyph2 = 0;
    int glyph3 = 0;
};

class TMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMsgDlg(const TMsgDlgOptions& options, QWidget* parent = nullptr);

    // 1 to 3, from the trimmed captions 2 and 3.
    static int buttonCount(const TMsgDlgOptions& options);
    static int minimumWidthFor(int buttons) { return (buttons + 1) * 20 + buttons * 80; }
    // Where the row of buttons starts in a dialog of that width.
    static int firstButtonLeft(int dialogWidth, int buttons);

    // Buttons 1 to n in row order, and the result each gives.
    QList<QPushButton*> buttons() const { return m_buttons; }
    int defaultIndex() const { return m_defaultIndex; }

    static constexpr int ButtonWidth = 80;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonGap = 20;

    // Escape and the window's close button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Focuses button 1, 2 or 3 by the default index.
    void DialogShow();

    QList<QPushButton*> m_buttons;
    int m_defaultIndex = 1;
    int m_cancelResult = mrCancel;
};

} // namespace ctl
