#pragma once
// The framed panel: a border line, an outer, a distance and an inner bevel ring around an area
// that holds child controls, in one of six outlines, with the window cut to the outline. On
// mouse enter and leave it can switch its rings to hover colours and animate the outer ring and
// the background with light effects (the windows leave these off). Owned by its parent widget;
// it owns its property objects, light effects and the image of its last paint.
//
// Names: BevelMain, BevelOuterSub, BevelInnerSub, BevelDistanceSub, BevelOuterAction,
// BevelInnerAction, BevelDistanceAction, BevelOuterClick, BevelInnerClick, BevelDistanceClick,
// BevelOuterLightEffect, BkgndLightEffect, FormAlign, HitTest (SetHitTest), HitTestRgn, Alignment.
// OnEnter fires on mouse enter (not on focus); OnMouseLeave fires twice per leave.

#include "controls/BevelRings.h"
#include "controls/FramesProperties.h"
#include "controls/OwnControl.h"

#include <QImage>
#include <QRegion>

namespace ctl {

// One bevel ring as the rings are drawn: the working colours, the width and the shading.
struct TFrameRing {
    TColor color1 = 0;
    TColor color2 = 0;
    int width = 0;
    TBevelFill fill = TBevelFill::bfNone;
    bool operator==(const TFrameRing&) const = default;
};

struct TFrameRings {
    int borderWidth = 0;
    TColor borderColour = 0;
    TFrameRing outer;
    TFrameRing distance;
    TFrameRing inner;
    bool operator==(const TFrameRings&) const = default;
};

// Border, outer, distance and inner ring, outside in, from pen.rect (reset by the caller). With a
// null painter only the geometry moves: pen.rect then tells where the inside starts.
void PaintFrameRings(QPainter* p, TRingPen& pen, const TFrameRings& rings);

class TColorFrames : public TBevelControl {
    Q_OBJECT
public:
    explicit TColorFrames(QWidget* parent = nullptr);

    TBevelMain& BevelMain() { return m_main; }
    TBevelOuterSub& BevelOuterSub() { return m_outerSub; }
    TBevelInnerSub& BevelInnerSub() { return m_innerSub; }
    TBevelDistanceSub& BevelDistanceSub() { return m_distanceSub; }
    TBevelOuterAction& BevelOuterAction() { return m_outerAction; }
    TBevelInnerAction& BevelInnerAction() { return m_innerAction; }
    TBevelDistanceAction& BevelDistanceAction() { return m_distanceAction; }
    TBevelClick& BevelOuterClick() { return m_outerClick; }
    TBevelClick& BevelInnerClick() { return m_innerClick; }
    TBevelClick& BevelDistanceClick() { return m_distanceClick; }
    TBevelOuterLightEffect& BevelOuterLightEffect() { return m_outerLight; }
    TBkgndLightEffect& BkgndLightEffect() { return m_bkgndLight; }

    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    bool FormAlign() const { return m_formAlign; }
    // True makes the frame fill its parent, and the parent takes the frame's outline.
    void setFormAlign(bool on);
    bool HitTestRgn() const { return m_hitTestRgn; }
    void setHitTestRgn(bool on) { m_hitTestRgn = on; }

    // The working colours the rings are drawn with.
    TFrameRing outerColours() const { return {m_outer1, m_outer2}; }
    TFrameRing innerColours() const { return {m_inner1, m_inner2}; }
    TFrameRing distanceColours() const { return {m_distance1, m_distance2}; }
    TColor backgroundColour() const { return m_background; }
    bool hovering() const { return m_hovering; }
    bool paintingEnabled() const { return m_paintingEnabled; }
    const QRegion& outerRegion() const { return m_outerRegion; }
    const QRegion& innerRegion() const { return m_innerRegion; }
    int paintCount() const { return m_paintCount; }
    // The frame as the current working state paints it.
    QImage renderImage();

public slots:
    // A light effect's colour: tag 1 the outer ring's inner colour, 2 the background; any tag
    // repaints the rings at once.
    void LightEffectColour(ctl::TColor colour, int tag);

signals:
    void OnEnter(ctl::TColorFrames* sender);

protected:
    void MouseEnterNotification() override;
    void MouseLeaveNotification() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mainChanged();
    void subChanged(TPropertyObject* sender);
    void takeSubColours();
    void alignControls();
    void rebuildRegions();
    void applyShape();
    TFrameRings rings() const;
    TRingPen ringPen() const;
    void switchedActionColours(bool hover);
    void entering();
    void leaving();
    void hoverLook();
    void paintRingsNow();
    void startLight(TLightEffectCtrl& effect, TColor from, TColor to, bool brighten);
    bool anyHoverFeature() const;

    TBevelMain m_main;
    TBevelOuterSub m_outerSub;
    TBevelInnerSub m_innerSub;
    TBevelDistanceSub m_distanceSub;
    TBevelOuterAction m_outerAction;
    TBevelInnerAction m_innerAction;
    TBevelDistanceAction m_distanceAction;
    TBevelClick m_outerClick;
    TBevelClick m_innerClick;
    TBevelClick m_distanceClick;
    TBevelOuterLightEffect m_outerLight;
    TBkgndLightEffect m_bkgndLight;

    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_formAlign = false;
    bool m_hitTestRgn = true;

    TColor m_outer1 = 0, m_outer2 = 0, m_inner1 = 0, m_inner2 = 0, m_distance1 = 0, m_distance2 = 0;
    TColor m_background = 0;
    QRegion m_outerRegion;
    QRegion m_innerRegion;
    bool m_paintingEnabled = true;
    bool m_hovering = false;
    bool m_coloursInitialised = false;
    QImage m_lastImage;
    // All that m_lastImage's pixels were made of: a paint with the same is a copy of it.
    struct TLook {
        QSize Size;
        TBevelShape Shape = TBevelShape::bsRect;
        int Edge = 0;
        TColor Background = 0;
        TColor Inside = 0;
        TFrameRings Rings;
        bool operator==(const TLook&) const = default;
    };
    TLook look();
    std::optional<TLook> m_lastLook;
    int m_paintCount = 0;
};

} // namespace ctl
