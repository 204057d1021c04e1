#pragma once
// The looks of the painted panel buttons on mouse-over, press and toggle, and the colours of the
// global status lamps. The look routines serve directly as the buttons' event handlers
// (connect OnMouseEnter to SetBtnHoverLook ...). A button whose Tag is 1 is a toggle that is
// down: it keeps its look against hover, leave, press and release.

#include "controls/OwnControl.h"

namespace ctl {

class TCanvasPanelEx;

// Mouse enters: hand cursor; white to pale violet fill, navy caption, coloured picture.
void SetBtnHoverLook(TOwnControl* button);
void SetToggleBtnHoverLook(TOwnControl* button);
// Mouse leaves (and a toggle released, Tag set to 0 first): default cursor, grey look.
void SetBtnNormalLook(TOwnControl* button);
void SetToggleBtnNormalLook(TOwnControl* button);
// Toggle pressed down (Tag set to 1 first): pale green, whatever the Tag; nothing once the
// program is closing.
void SetToggleBtnDownLook(TOwnControl* button);
// Mouse button down and up.
void SetBtnPressedLook(TOwnControl* button);
void SetBtnReleasedLook(TOwnControl* button);

// The faces of those looks, for buttons that are painted by their owner rather than being panels:
// the vertical gradient's top and bottom colours and the caption colour.
enum class TBtnLook { Normal, Hover, Pressed, ToggleDown };
struct TBtnLookColours {
    TColor top;
    TColor bottom;
    TColor caption;
};
TBtnLookColours BtnLookColours(TBtnLook look);

// Sets the lamp's border width, then for colour 0..3 and dim 0/1 its border and fill colours.
void SetStatusLedColor(TCanvasPanelEx* lamp, int colour, int dim, int borderWidth);

} // namespace ctl
