#include "controls/DialogSeam.h"

#include "controls/WorkAreaFit.h"

#include <QApplication>
#include <QVariant>
#include <QWindow>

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

// A window that stays on top (the single-agent view, a site window set to, a dialog opened above
// one) would hide a plain modal dialog opened from it. While such a window is shown, the dialog
// stays on top too and is the transient of the active one of them, which keeps it above it;
// afterwards it is a plain dialog again. Menus and tips come and go above everything; only
// windows and dialogs count.
class TAboveStayOnTop {
public:
    explicit TAboveStayOnTop(QDialog& dialog) : m_dialog(dialog)
    {
        if (dialog.isVisible() || dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        QWidget* over = nullptr;
        QWidget* active = QApplication::activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == &dialog || !w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)
                || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                continue;
            if (!over || w == active)
                over = w;
        }
        if (!over)
            return;
        m_raised = true;
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog.winId(); // its native window, to name the transient parent of
        if (QWindow* own = dialog.windowHandle(); own && over->windowHandle())
            own->setTransientParent(over->windowHandle());
    }
    ~TAboveStayOnTop()
    {
        if (!m_raised)
            return;
        m_dialog.hide();
        m_dialog.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    TAboveStayOnTop(const TAboveStayOnTop&) = delete;
    TAboveStayOnTop& operator=(const TAboveStayOnTop&) = delete;

private:
    QDialog& m_dialog;
    bool m_raised = false;
};

} // namespace

int DialogSeam::exec(QDialog& dialog)
{
    SeamState& s = state();
    const TAboveStayOnTop above(dialog);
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
