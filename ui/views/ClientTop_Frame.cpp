/*
 * Builds a title bar with its buttons and keeps the caption in the space between them. Button
 * positions are computed in resizeEvent alone, whether the buttons are visible or not, so showing
 * them later needs no new layout. FitCaption reads those positions and therefore runs after each
 * change of width, text or visibility.
 */
#include "ui/views/ClientTop_Frame.h"

#include "controls/CanvasPanelEx.h"
#include "ui/views/ViewWindow.h"

TClientTop_Frame::TClientTop_Frame(bool buttonsShown, QWidget* parent) : QWidget(parent), m_buttonsShown(buttonsShown)
{
    Top_Panel = MakeViewTitleBar(this, BarHeight, 3620403);
    Top_Panel->CaptionProp().cpShadow().setSpShadow(true);
    const auto button = [this](const QString& hint, const char* glyph) {
        ctl::TCanvasPanelEx* b = MakeViewButton(Top_Panel, hint, 27, 23);
        b->setCaption(QString::fromLatin1(glyph));
        return b;
    };
    Connect_TB = button(QStringLiteral("Connect All"), "C");
    Disconnect_TB = button(QStringLiteral("Disconnect All"), "D");
    MinimizeAll_TB = button(QStringLiteral("Minimize All"), "-");
    MaximizeAll_TB = button(QStringLiteral("Maximize All"), "+");
    AgentTree_TB = button(QStringLiteral("Show/Hide Agent Tree"), "T");
    ResetError_TB = button(QStringLiteral("Reset States"), "R");
    Exit_TB = button(QStringLiteral("Exit"), "X");
    setFixedHeight(BarHeight);
}

void TClientTop_Frame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Top_Panel->setGeometry(0, 0, width(), BarHeight);
    // Centres the buttons: a height of 23 in the bar of 32 gives 4.
    const int y = (BarHeight - Exit_TB->height()) / 2;
    Exit_TB->move(width() - Exit_TB->width() - 4, y);
    // Each button is placed from the one to its right, so this order has to stay.
    AgentTree_TB->move(Exit_TB->x() - Exit_TB->width(), y);
    ResetError_TB->move(AgentTree_TB->x() - AgentTree_TB->width(), y);
    MaximizeAll_TB->move(ResetError_TB->x() - ResetError_TB->width(), y);
    MinimizeAll_TB->move(MaximizeAll_TB->x() - MinimizeAll_TB->width(), y);
    Connect_TB->move(4, y);
    // The first button, 27 wide from 4, ends at 31; this leaves one pixel between the two.
    Disconnect_TB->move(32, y);
    for (ctl::TCanvasPanelEx* b : {Connect_TB, Disconnect_TB, MinimizeAll_TB, MaximizeAll_TB, AgentTree_TB, ResetError_TB, Exit_TB})
        b->setVisible(m_buttonsShown);
    FitCaption();
}

void TClientTop_Frame::SetCaption(const QString& text)
{
    Top_Panel->setCaption(text);
    FitCaption();
}

bool TClientTop_Frame::FitCaption()
{
    // At a width of 460 the caption gets 59 (32 + 27) to 321, five buttons of 27 and a margin of 4
    // being taken off the right; with the buttons hidden it gets the whole width.
    const int left = m_buttonsShown ? Disconnect_TB->x() + Disconnect_TB->width() : 0;
    const int right = m_buttonsShown ? MinimizeAll_TB->x() : width();
    return FitTitleCaption(Top_Panel, left, right);
}

void TClientTop_Frame::SetButtonsShown(bool shown)
{
    if (m_buttonsShown == shown)
        return;
    m_buttonsShown = shown;
    for (ctl::TCanvasPanelEx* b : {Connect_TB, Disconnect_TB, MinimizeAll_TB, MaximizeAll_TB, AgentTree_TB, ResetError_TB, Exit_TB})
        b->setVisible(shown);
    FitCaption();
}
