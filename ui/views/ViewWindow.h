#pragma once
// The pieces the borderless view windows share: their stored or centred position, a painted tool
// button with the common looks, and the stay-on-top switch. Window thread only.

#include <QPoint>
#include <QString>

class IViewHost;
class QRect;
class QWidget;
namespace ctl {
class TCanvasPanelEx;
}

// Moves the window to the position stored under key, else centres it on the work area; returns
// whether it centred it.
bool RestoreViewPosition(QWidget& window, const QString& key, const QRect& workArea);
void StoreViewPosition(const QWidget& window, const QString& key);

// Places a view window that is being shown, after its layout: the first show after a close puts
// it at its stored position or centres it; a show after a mere hide leaves it where it was. placed
// tells which (the window clears it when it closes). Then it is kept inside the work area.
// Returns whether it centred the window for want of a stored position.
bool PlaceShownView(QWidget& window, const QString& key, const IViewHost& host, bool& placed);

// Windows that one command opens at the centre would lie one over the other: each one after the
// first goes CascadeStep pixels right of and below the one before, so that every title bar stays
// in sight, and starts again at the work area's top left corner where the next would leave it.
class TViewCascade {
public:
    static constexpr int CascadeStep = 32; // the taller of the two views' title bars
    explicit TViewCascade(const IViewHost& host) : m_host(host) {}
    void Place(QWidget& window);

private:
    const IViewHost& m_host;
    int m_count = 0;
    QPoint m_next;
};

// Moves the window, and cuts it where it is larger, into the work area of its monitor.
void KeepViewInWorkArea(QWidget& window, const IViewHost& host);

// The look groups of the painted tool buttons: plain buttons, the one that takes the pressed look
// from any mouse button, and toggles (which keep the down look while their Tag is 1).
enum class TButtonLooks { Plain, AnyMouseButton, Toggle };

// Connects the button's mouse events to the looks of its group.
void ConnectButtonLooks(ctl::TCanvasPanelEx* button, TButtonLooks looks);

// A painted button with a hint, the common looks and a click handler's signal OnClick.
ctl::TCanvasPanelEx* MakeViewButton(QWidget* parent, const QString& hint, int width, int height,
                                    TButtonLooks looks = TButtonLooks::Plain);

// A painted title bar that drags its window.
ctl::TCanvasPanelEx* MakeViewTitleBar(QWidget* parent, int height, int colour);

// The title bar's caption centred in the free stretch from left to right (between its button
// groups), in the bar's caption size or, where that is too wide, in a smaller one down to
// MinTitlePointSize. Returns whether it fits there.
constexpr int TitlePointSize = 16;
constexpr int MinTitlePointSize = 8;
bool FitTitleCaption(ctl::TCanvasPanelEx* bar, int left, int right);
// The width a bar needs for its caption in the smallest size, with room on both sides.
int MinTitleCaptionWidth(const ctl::TCanvasPanelEx* bar);

// Applies or clears the stay-on-top flag; a shown window is shown again, as the flag needs.
void SetStayOnTop(QWidget& window, bool on);
