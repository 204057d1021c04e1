#pragma once
// The painted panel of title bars, status strips, toolbar buttons and plain coloured areas: a
// filled shape with optional gradient, border line and bevel, a caption with optional shadow
// and a masked picture; outside the shape it shows the parent's colour. A panel becomes a button
// through its mouse events (see ButtonLooks.h). Owned by its parent widget; it owns its
// property objects, pictures and hover timer. Children placed on it sit inside the border line.
//
// Names: Fill, ImageProp, CaptionProp (cpShadow), PanelMain, BevelProp, Shape, LightEffect,
// Picture, BkgndPicture, Caption, HitTest (SetHitTest), FontColor, the hover timer HoverTimer.
// OnMouseLeave fires twice per leave, and twice more at the next hover tick.

#include "controls/OwnControl.h"
#include "controls/PanelProperties.h"

#include <QImage>
#include <QString>
#include <QTimer>

namespace ctl {

class TCanvasPanelEx : public TBevelControl {
    Q_OBJECT
public:
    explicit TCanvasPanelEx(QWidget* parent = nullptr);

    CanvasPanelEx::TFillProperty& Fill() { return m_fill; }
    CanvasPanelEx::TImageProperty& ImageProp() { return m_image; }
    CanvasPanelEx::TCaptionProperty& CaptionProp() { return m_caption; }
    TCanvasPanelMain& PanelMain() { return m_main; }
    CanvasPanelEx::TBevelProp& BevelProp() { return m_bevel; }
    CanvasPanelEx::TShapeProperty& Shape() { return m_shape; }
    CanvasPanelEx::TLightEffectProperty& LightEffect() { return m_lightEffect; }

    QString Caption() const { return m_captionText; }
    void setCaption(const QString& text);
    // Copied; its bottom-left pixel's colour is transparent. Rebuilds the grey copy, repaints.
    void setPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    const QImage& grayPicture() const { return m_grayPicture; }
    void setBkgndPicture(const QImage& picture);
    const QImage& BkgndPicture() const { return m_bkgndPicture; }
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor colour);

    bool hovering() const { return m_hovering; }
    bool hoverTimerActive() const { return m_hoverTimer.isActive(); }
    int paintCount() const { return m_paintCount; }
    int grayRebuildCount() const { return m_grayRebuilds; }

    static constexpr int HoverIntervalMs = 200;

signals:
    void OnResize(ctl::TCanvasPanelEx* sender);

public slots:
    // Every 200 ms while hovering: a leave the platform did not report is detected here.
    void HoverTimer();

protected:
    void MouseEnterNotification() override;
    void MouseLeaveNotification() override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void panelMainChanged();
    bool cursorInside() const;

    CanvasPanelEx::TFillProperty m_fill;
    CanvasPanelEx::TImageProperty m_image;
    CanvasPanelEx::TCaptionProperty m_caption;
    TCanvasPanelMain m_main;
    CanvasPanelEx::TBevelProp m_bevel;
    CanvasPanelEx::TShapeProperty m_shape;
    CanvasPanelEx::TLightEffectProperty m_lightEffect;
    QImage m_picture;
    QImage m_grayPicture;
    QImage m_maskedPicture;
    QImage m_maskedGray;
    QImage m_bkgndPicture;
    QString m_captionText;
    TColor m_fontColor = 0;
    QTimer m_hoverTimer;
    bool m_hovering = false;
    int m_paintCount = 0;
    int m_grayRebuilds = 0;
};

} // namespace ctl
