#include "controls/ButtonLooks.h"

#include "common/AppClosing.h"
#include "common/CommonDefs.h"
#include "controls/CanvasPanelEx.h"

namespace ctl {

namespace {

constexpr TColor kCaptionNavy = 0x800000;

struct Look {
    std::optional<bool> grayScale; // none: unchanged
    TColor color2;
    TColor color1;
    TColor caption;
};

// In the order the windows expect: picture, fill colour 2, fill colour 1, caption colour.
void apply(TCanvasPanelEx* b, const Look& look)
{
    if (look.grayScale)
        b->ImageProp().setIpGrayScale(*look.grayScale);
    b->Fill().setFpColor2(look.color2);
    b->Fill().setFpColor1(look.color1);
    b->setFontColor(look.caption);
}

TCanvasPanelEx* panelOf(TOwnControl* button) { return qobject_cast<TCanvasPanelEx*>(button); }

bool toggleDown(const TOwnControl* button) { return button->Tag() == 1; }

} // namespace

void SetBtnHoverLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b)
        return;
    b->setCursor(Qt::PointingHandCursor);
    if (!toggleDown(b))
        apply(b, {false, 0xFFFFFF, 0xCCBABA, kCaptionNavy});
}

void SetToggleBtnHoverLook(TOwnControl* button) { SetBtnHoverLook(button); }

void SetBtnNormalLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b)
        return;
    b->unsetCursor();
    if (!toggleDown(b))
        apply(b, {true, 0xF2F2F2, 0x999999, kCaptionNavy});
}

void SetToggleBtnNormalLook(TOwnControl* button) { SetBtnNormalLook(button); }

void SetToggleBtnDownLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || AppClosing)
        return;
    apply(b, {false, 0xFFFFFF, 0xBADDBA, kCaptionNavy});
}

void SetBtnPressedLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || toggleDown(b))
        return;
    apply(b, {std::nullopt, 0xFFE8E8, 0xAA6666, 0xFFFF00});
}

void SetBtnReleasedLook(TOwnControl* button)
{
    TCanvasPanelEx* b = panelOf(button);
    if (!b || toggleDown(b))
        return;
    apply(b, {false, 0xFFFFFF, 0xCCBABA, kCaptionNavy});
}

void SetStatusLedColor(TCanvasPanelEx* lamp, int colour, int dim, int borderWidth)
{
    if (!lamp)
        return;
    lamp->PanelMain().setBmBorderLineWidth(borderWidth);
    const auto colours = StatusLampColours(colour, dim);
    if (!colours)
        return;
    lamp->PanelMain().setBmBorderLineColor(colours->border);
    lamp->Fill().setFpColor1(colours->fill1);
    lamp->Fill().setFpColor2(colours->fill2);
}

} // namespace ctl
