#pragma once
// Keeps top-level windows inside the work area of their monitor (panels and task bars left free),
// so that no button of a dialog lies beyond a screen edge. The monitors are those of
// Platform::CurrentScreens(). GUI thread only.

class QRect;
class QSize;
class QWidget;

namespace ctl {

// From now on, every time the window is shown: a window that was never placed is centred over its
// parent window (or on the work area without one); then one that sticks out is moved in, and one
// larger than the work area is cut to it (its layout must allow that: long pages scroll). A
// window placed by the program or the operator otherwise keeps its place. Installing it twice
// changes nothing.
void KeepInWorkArea(QWidget& window);

// The same, but every time it is shown the window is first centred on area (a monitor): its whole
// frame, title bar included, once the window system has told it.
void KeepCentredIn(QWidget& window, const QRect& area);

// Gives a window a new size where it is. A window manager that framed the window can leave the
// native window's record of its place at the frame's corner (0,0) while the widget knows the
// place, and a plain resize would send the window there.
void ResizeInPlace(QWidget& window, const QSize& size);

// The same fit, once, now: for a shown window whose size changed.
void FitIntoWorkArea(QWidget& window);

} // namespace ctl
