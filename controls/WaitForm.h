#pragma once
// The small borderless "... please wait ..." window shown over a busy window while settings
// are saved or changes applied. It centres on its owner and disables it while it shows, and
// stays up at least 400 ms however short the work. Disabled as a busy window is: it takes no mouse,
// key or wheel input, and keeps its look (QWidget::setEnabled would grey and repaint every control
// of the window twice, for a wait of a moment). Created once at start-up and assigned to
// Wait_Form; shown and closed through ShowWaitForm / HideWaitForm (CommonDialogs.h).

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace ctl {

class TWait_Form : public QWidget {
    Q_OBJECT
public:
    explicit TWait_Form(QWidget* parent = nullptr);

    int Mode = 0;
    QPointer<QWidget> OwnerForm;

    // Sets Mode and OwnerForm, shows the window (not modal) and paints it at once. A show while
    // a close is still waiting out its 400 ms keeps the window up.
    void ShowOver(int mode, QWidget* owner);
    // Closes now, or when 400 ms have passed since the show; returns without waiting.
    void CloseWait();
    bool closePending() const { return m_closeTimer.isActive(); }
    // The window whose input the wait window holds back now, if any.
    QWidget* BlockedOwner() const { return m_disabledOwner; }

    QLabel* Info_Label = nullptr;
    QTimer Wait_Timer; // kept off; nothing acts on it

    static constexpr int MinimumShowMs = 400;
    static constexpr int FormWidth = 271;
    static constexpr int FormHeight = 80;

public slots:
    // The close timer's tick: finishes the close once the 400 ms have passed.
    void CloseTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finishClose();

    std::int64_t m_shownAt = 0;
    QPointer<QWidget> m_disabledOwner;
    QTimer m_closeTimer;
};

// The one wait window of the program; set by the start-up block.
extern QPointer<TWait_Form> Wait_Form;

} // namespace ctl
