#pragma once
// A hand on a site tile's painted buttons: a click at the button's own rectangle, which the tile
// turns into the button's command as it does for the mouse. For the tests; window thread.

#include "ui/views/SNMPClient_Frame.h"

#include <QTest>

inline void ClickButton(TSNMPClient_Frame& tile, TSNMPClient_Frame::TButton button)
{
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.ButtonRect(button).center());
}
