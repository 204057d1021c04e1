#pragma once
// The status strip at the bottom of the main window: the groups of LEDs and counters from the
// global lights on the left to the system group on the right, and the compact-mode button kept
// at its right end. Dragging the strip moves the borderless window. Owned by the main window;
// window thread only.

#include "console/Panel.h"
#include "session/StatusStrip.h"

#include <QIcon>

#include <map>
#include <vector>

class QLabel;
class QToolButton;
namespace ctl {
class TBevelLabel;
class TCanvasPanelEx;
class TColorFrames;
class TLedLabel;
}

class TStatus_Frame : public TPanel, public IStatusStrip {
    Q_OBJECT
public:
    explicit TStatus_Frame(QWidget* parent = nullptr);

    // The width of the strip's outer bevel, which the button keeps clear of.
    static constexpr int OuterBevelWidth = 2;
    static constexpr int LedSize = 12;
    static constexpr int LampBorderWidth = 1;
    // The strip's colours ($00BBGGRR): its face and the light and dark sides of its bevel.
    static constexpr unsigned StripColour = 0x302020;
    static constexpr unsigned BevelLight = 0x807070;
    static constexpr unsigned BevelDark = 0x100808;

    // The framed panel that fills the strip and holds its groups.
    ctl::TColorFrames* StatusColor_Frame = nullptr;
    // The lamp panel of a global state light; none for the other LEDs.
    ctl::TCanvasPanelEx* Lamp(TStripLed led) const;

    bool LedOn(TStripLed led) const override;
    void SetLed(TStripLed led, bool on) override;
    void SetText(TStripLabel label, const QString& text) override;
    QString Text(TStripLabel label) const;

    // Switches compact mode (the main window connects its click).
    QToolButton* MinMax_TB = nullptr;
    // Keeps MinMax_TB at the right end, centred in the strip's height.
    void Status_FrameResize();
    // Whether the button shows its picture in colour (the pointer is over it) or in grey.
    bool MinMaxInColour() const { return m_minMaxColour; }
    // Whether the groups show their full names (the strip is wide enough) or their short ones.
    bool FullCaptions() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TLamp {
        ctl::TCanvasPanelEx* Panel = nullptr;
        int Colour = 0; // of the status lamp colours: 1 green, 2 yellow, 3 red
        bool On = false;
    };
    static void ShowLamp(const TLamp& lamp);
    void ShowMinMaxPicture(bool colour);
    void FitCaptions();

    struct TCaption {
        QLabel* Label;
        QString Full;
        QString Short;
    };
    std::vector<TCaption> m_captions;
    bool m_fittedWhileVisible = false; // FitCaptions ran once the strip was shown
    std::map<TStripLed, ctl::TLedLabel*> m_leds;
    std::map<TStripLed, TLamp> m_lamps;
    std::map<TStripLabel, ctl::TBevelLabel*> m_labels;
    QIcon m_minMaxColourIcon;
    QIcon m_minMaxGreyIcon;
    bool m_minMaxColour = false;
};
