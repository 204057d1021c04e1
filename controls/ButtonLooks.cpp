/*
 * Gives panel buttons their colours, picture and cursor for each mouse or toggle state, and
 * colours the status lamps. Each handler casts its button, leaves anything but a TCanvasPanelEx
 * alone, and passes a row of one colour table to apply(). The Tag decides whether a look may
 * change, so callers set it before they call.
 */
#include "controls/ButtonLooks.h"

#include "common/AppClosing.h"
#include "common/CommonDefs.h"
#include "controls/CanvasPanelEx.h"

#include <optional>

namespace ctl {

namespace {

constexpr TColor kCaptionNavy = 0x800000;

// Indexed by TBtnLook, so the rows must keep the order of that enum. Each row holds top, bottom
// and caption colour.
constexpr TBtnLookColours kLooks[] = {
    {0x999999, 0xF2F2F2, kCaptionNavy}, // normal
    {0xCCBABA, 0xFFFFFF, kCaptionNavy}, // hover, and released
    {0xAA6666, 0xFFE8E8, 0xFFFF00},     // pressed
    {0xBADDBA, 0xFFFFFF, kCaptionNavy}, // toggle down
};

// In the order the windows expect: picture (none: unchanged), fill colour 2, fill colour 1,
// caption colour.
void apply(TCanvasPanelEx* b, std::optional<bool> grayScale, TBtnLook look)
{
    const TBtnLookColours& c = kLooks[static_cast<int>(look)];
    if (grayScale)
        b->ImageProp().setIpGrayScale(*grayScale);
    b->Fill().setFpColor2(c.bottom);
    b->Fill().setFpColor1(c.top);
    b->setFontColor(c.caption);
}

// qobject_cast yields null for a null pointer or another class, which the handlers test before
// they read the Tag.
TCanvasPanelEx* panelOf(TOwnControl* button) { return qobject_cast<TCanvasPanelEx*>(button); }

bool toggleDown(const TOwnControl* button) { return button->Tag() == 1; }

} // namespace

void SetBtnHoverLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b)
        return;
    // Set before the Tag is tested: a toggle that is down still gets the hand, only its colours
    // stay.
    b->setCursor(Qt::PointingHandCursor);
    if (!toggleDown(b))
        apply(b, false, TBtnLook::Hover);
}

void SetToggleBtnHoverLook(TOwnControl* button) { SetBtnHoverLook(button); }

void SetBtnNormalLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b)
        return;
    b->unsetCursor();
    if (!toggleDown(b))
        apply(b, true, TBtnLook::Normal);
}

void SetToggleBtnNormalLook(TOwnControl* button) { SetBtnNormalLook(button); }

void SetToggleBtnDownLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || AppClosing)
        return;
    apply(b, false, TBtnLook::ToggleDown);
}

void SetBtnPressedLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || toggleDown(b))
        return;
    // No grey-scale value is passed, so the picture stays as the previous look left it.
    apply(b, std::nullopt, TBtnLook::Pressed);
}

void SetBtnReleasedLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || toggleDown(b))
        return;
    apply(b, false, TBtnLook::Hover);
}

TBtnLookColours BtnLookColours(TBtnLook look)
{
    return kLooks[static_cast<int>(look)];
}

void SetStatusLedColor(TCanvasPanelEx* lamp, int colour, int dim, int borderWidth)
{
    if (!lamp)
        return;
    // The width is applied even when the colour lookup below finds nothing; the colours then stay
    // as they were.
    lamp->PanelMain().setBmBorderLineWidth(borderWidth);
    const auto colours = StatusLampColours(colour, dim);
    if (!colours)
        return;
    lamp->PanelMain().setBmBorderLineColor(colours->border);
    lamp->Fill().setFpColor1(colours->fill1);
    lamp->Fill().setFpColor2(colours->fill2);
}

} // namespace ctl
