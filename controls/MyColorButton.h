#pragma once
// A small painted push button that can stay down: a stack of one-pixel outlines in one of five
// outlines over a background colour, with a centred caption moved by fixed offsets. Four colour
// sets (normal, hover, action, down); press, release, enter and leave repaint at once. Owned by
// its parent widget; it owns its property objects.
//
// Names: ButtonAction, ButtonMain, ButtonSub, CaptionSub, Caption, Alignment. OnMouseEnter and
// OnMouseLeave fire twice per crossing; a double click presses twice more, at (0, 0).

#include "controls/ButtonProperties.h"
#include "controls/OwnControl.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

namespace ctl {

class TMyColorButton : public TBevelControl {
    Q_OBJECT
public:
    explicit TMyColorButton(QWidget* parent = nullptr);

    TButtonAction& ButtonAction() { return m_action; }
    TButtonMain& ButtonMain() { return m_main; }
    TButtonSub& ButtonSub() { return m_sub; }
    TCaptionSub& CaptionSub() { return m_captionSub; }

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    // Stored; the caption is always centred.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);

    // The working colours the outlines and the caption are drawn with.
    TColor colour1() const { return m_colour1; }
    TColor colour2() const { return m_colour2; }
    TColor captionColour() const { return m_captionColour; }
    bool hovering() const { return m_hovering; }
    bool isPressed() const { return m_buttonPressed; }
    int paintCount() const { return m_paintCount; }
    // Where the caption was last drawn.
    QPoint captionPos() const { return m_captionPos; }
    // The button as the current working state paints it; pixels outside the outline keep `outside`.
    QImage renderImage(TColor outside);

protected:
    void MouseEnterNotification() override;
    void MouseLeaveNotification() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void normalSet();
    void actionSet();
    void hoverSet();
    void downSet();
    void pressHandling();
    void paintFace(QPainter& p);
    void paintNow();
    void postToParent(HoverCheckEvent::Kind kind);

    TButtonAction m_action;
    TButtonMain m_main;
    TButtonSub m_sub;
    TCaptionSub m_captionSub;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;

    TColor m_colour1 = 0;
    TColor m_colour2 = 0;
    TColor m_captionColour = 0;
    bool m_buttonPressed = false;
    bool m_hovering = false;
    bool m_coloursInitialised = false;
    // The font is taken at the first caption drawing and kept.
    std::optional<QFont> m_captionFont;
    QPoint m_captionPos;
    int m_paintCount = 0;
};

} // namespace ctl
