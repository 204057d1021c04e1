#pragma once
// A window-less label painted on its parent's surface: a filled shape with an optional gradient,
// border line, two bevels or a blended 3-D frame, and a one-line or stacked caption with a shadow.
// It repaints when a property changes, and at once when its caption changes. Owned by its parent
// widget; it owns its property objects.
//
// Names: Caption, LabelBorder, LabelBevelInner, LabelBevelOuter, LabelShape, LabelFill,
// CaptionProp (cpShadow), Label3DFrame, FontColor, Color (kept, never painted: the background
// comes from LabelFill).

#include "controls/LedProperties.h"
#include "controls/PanelProperties.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace ctl {

namespace BevelLabel {

using TBorderProp = LedLabel::TBorderProp;
using TBevelProp = LedLabel::TBevelProp;
using TShapeProperty = LedLabel::TShapeProperty;
using TFillProperty = CanvasPanelEx::TFillProperty;
using TCaptionProperty = CanvasPanelEx::TCaptionProperty;
using TShadowProperty = CanvasPanelEx::TShadowProperty;

} // namespace BevelLabel

// The blended 3-D frame: frWidth is at least 1; fkNone means no frame (the bevels draw instead).
class TFrame3D : public TPropertyObject {
public:
    TColor frColor1() const { return m_color1; }
    TColor frColor2() const { return m_color2; }
    int frWidth() const { return m_width; }
    TFillKind frKind() const { return m_kind; }
    void setFrColor1(TColor v) { setIfChanged(m_color1, v); }
    void setFrColor2(TColor v) { setIfChanged(m_color2, v); }
    void setFrWidth(int v) { setIfChanged(m_width, std::max(1, v)); }
    void setFrKind(TFillKind v) { setIfChanged(m_kind, v); }

private:
    TColor m_color1 = 0;
    TColor m_color2 = 0;
    int m_width = 1;
    TFillKind m_kind = TFillKind::fkNone;
};

class TBevelLabel : public QWidget {
    Q_OBJECT
public:
    explicit TBevelLabel(QWidget* parent = nullptr);

    BevelLabel::TBorderProp& LabelBorder() { return m_border; }
    BevelLabel::TBevelProp& LabelBevelInner() { return m_bevelInner; }
    BevelLabel::TBevelProp& LabelBevelOuter() { return m_bevelOuter; }
    BevelLabel::TShapeProperty& LabelShape() { return m_shape; }
    BevelLabel::TFillProperty& LabelFill() { return m_fill; }
    BevelLabel::TCaptionProperty& CaptionProp() { return m_caption; }
    TFrame3D& Label3DFrame() { return m_frame; }

    QString Caption() const { return m_captionText; }
    // A changed text paints at once (when the parent shows).
    void setCaption(const QString& text);
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor c);
    TColor Color() const { return m_color; }
    void setColor(TColor c) { m_color = c; }

    int paintCount() const { return m_paintCount; }
    // The label's face as it would be copied onto the parent (pixels outside the shape keep
    // `outside`); the drawing is done in the parent's coordinates, as on the screen.
    QImage renderImage(TColor outside) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFace(QPainter& p) const;
    QImage faceImage(const QColor& under) const;
    void copyThroughShape(QPainter& p, const QImage& face) const;

    BevelLabel::TBorderProp m_border;
    BevelLabel::TBevelProp m_bevelInner;
    BevelLabel::TBevelProp m_bevelOuter;
    BevelLabel::TShapeProperty m_shape;
    BevelLabel::TFillProperty m_fill;
    BevelLabel::TCaptionProperty m_caption;
    TFrame3D m_frame;
    QString m_captionText;
    TColor m_fontColor = 0;
    TColor m_color = 0;
    int m_paintCount = 0;
};

} // namespace ctl
