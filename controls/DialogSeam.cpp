#include "controls/DialogSeam.h"

#include "controls/WorkAreaFit.h"

#include <QVariant>

#include <deque>

namespace ctl {

namespace {

struct SeamState {
    std::deque<DialogSeam::Handler> answers;
    std::optional<int> unanswered;
    QList<DialogSeam::Shown> shown;
};

SeamState& state()
{
    static SeamState s;
    return s;
}

} // namespace

int DialogSeam::exec(QDialog& dialog)
{
    SeamState& s = state();
    // Every modal dialog opens inside its monitor's work area, also one a test shows itself.
    KeepInWorkArea(dialog);
    s.shown.append({QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(),
                    dialog.property("messageText").toString()});
    if (!s.answers.empty()) {
        Handler answer = std::move(s.answers.front());
        s.answers.pop_front();
        const int result = answer(dialog);
        dialog.setResult(result);
        return result;
    }
    if (s.unanswered) {
        dialog.setResult(*s.unanswered);
        return *s.unanswered;
    }
    return dialog.exec();
}

void DialogSeam::setNextAnswer(int result)
{
    state().answers.push_back([result](QDialog&) { return result; });
}

void DialogSeam::setNextHandler(Handler handler) { state().answers.push_back(std::move(handler)); }

int DialogSeam::pendingAnswers() { return static_cast<int>(state().answers.size()); }

void DialogSeam::setUnansweredResult(std::optional<int> result) { state().unanswered = result; }

void DialogSeam::reset()
{
    SeamState& s = state();
    s.answers.clear();
    s.unanswered.reset();
    s.shown.clear();
}

const QList<DialogSeam::Shown>& DialogSeam::shown() { return state().shown; }

} // namespace ctl
