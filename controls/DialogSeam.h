#pragma once
// The one way every modal dialog of the console and the downloader is shown, so that a test can
// answer it without a blocking event loop. Windows call DialogSeam::exec(dialog) instead of
// dialog.exec(); the message dialog routine (ShowMsgDlg) does so too. Each dialog is kept inside
// its monitor's work area (controls/WorkAreaFit.h) whenever it is shown, and above a window that
// stays on top while one is shown.
//
// In a test:
//   DialogSeam::setNextAnswer(1);                 // the next dialog returns 1 (OK / Yes)
//   DialogSeam::setNextHandler([](QDialog& d) {   // or inspect / fill the dialog, then answer
//       d.findChild<QLineEdit*>("Name_Edit")->setText("x");
//       return QDialog::Accepted;
//   });
//   ... code under test ...
//   EXPECT_EQ(DialogSeam::shown().back().text, "Are you sure?");
// Answers are used first in, first out; with none queued the dialog really runs (exec), unless
// setUnansweredResult() is set, which makes an unexpected dialog return that result at once.
// GUI thread only.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ctl {

class DialogSeam {
public:
    using Handler = std::function<int(QDialog&)>;

    struct Shown {
        QString className;
        QString title;
        QString text; // the message of a message dialog (dialog property "messageText")
    };

    // Shows the dialog modally and returns its result, or the next queued answer.
    static int exec(QDialog& dialog);

    static void setNextAnswer(int result);
    static void setNextHandler(Handler handler);
    static int pendingAnswers();
    static void setUnansweredResult(std::optional<int> result);
    // Drops queued answers, the unanswered result and the record of shown dialogs.
    static void reset();

    static const QList<Shown>& shown();
};

} // namespace ctl
