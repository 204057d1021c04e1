#pragma once
// A window at least as wide as its caption needs: the window manager shows the title in a bold
// font beside its icon and buttons and cuts whatever does not fit.

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace ctl {

// Room a window manager takes beside the title: the icon and three buttons.
constexpr int CaptionButtonsWidth = 100;

inline int TitleWidth(const QWidget& window)
{
    QFont caption = window.font();
    caption.setBold(true);
    return QFontMetrics(caption).horizontalAdvance(window.windowTitle()) + CaptionButtonsWidth;
}

// Call after the title is set.
inline void KeepTitleReadable(QWidget& window)
{
    window.setMinimumWidth(std::max(window.minimumWidth(), TitleWidth(window)));
}

} // namespace ctl
