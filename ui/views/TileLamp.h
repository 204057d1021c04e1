#pragma once
// Paints an LED lamp into a rectangle of a tile with the LED control's colour schemes, so that a
// tile draws its dozens of lamps in one paint pass instead of owning one widget per lamp.

#include "controls/ControlTypes.h"

#include <QRect>

class QPainter;

struct TTileLamp {
    ctl::TColorLed Color = ctl::TColorLed::lcdGray;
    bool On = false;
};

// edge: corner of the rounded rectangle (0: plain rectangle); rings: inner rings of the lit colour.
// A lamp's pixels depend only on its size, look and the painter's pen and antialiasing: each
// such lamp is drawn once and copied after, where the painter only moves by whole pixels.
void PaintTileLamp(QPainter& p, const QRect& r, const TTileLamp& lamp, int edge, int rings);

// Whether lamps are copied from the ones drawn before (on unless switched off): off, each lamp is
// drawn anew, the reference a copy is held to.
void SetTileLampCopies(bool on);

// The LED colour of an LED state tag: 1 green, 2 yellow, 3 red, else grey and unlit.
TTileLamp LampOfTag(int tag);
