#pragma once
// Gradient fills in eleven styles, bevel frames of concentric outlines, and lightening and
// grey-scaling of images. Stateless; every routine draws through the QPainter it is given, so it
// can be checked on a QImage without any widget.

#include "controls/ControlTypes.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

namespace ctl {

// Colour of gradient step k (0..255) from c1 to c2.
TColor GradientStepColour(int k, TColor c1, TColor c2);

// 256 bands from c1 to c2 in the given style; gs3D draws nothing here. An empty rectangle draws
// nothing. Some styles overlap the rectangle by a few pixels, as designed; callers clip.
void DrawGradientRect(QPainter& p, const TRect& r, TColor c1, TColor c2, TGradStyle style);

// DrawGradientRect on the whole rectangle, or on two mirrored halves when symmetric. The split
// follows the parity of the absolute right coordinate, so callers pass parent coordinates.
void DrawGradient(QPainter& p, const TRect& r, TColor c1, TColor c2, TGradStyle style, bool symmetric);

// n concentric outlines from c1 (outermost) to c2 (innermost, always c2), starting at step s.
// Rounded rectangles and ellipses are filled with `brush` (the surfaces of the original design
// had a white brush by default).
void DrawBevelFrame(QPainter& p, TRect r, TColor c1, TColor c2, int n, int radius, TPanelShape shape,
                    int s, bool shrink, const QBrush& brush = QBrush(Qt::white));

// Every pixel of src with its lightness raised by amount (capped at 240), written to dst.
// Nothing happens when either image is null.
void LightenBitmap(const QImage& src, int amount, QImage& dst);

// Grey 0.3 R + 0.6 G + 0.1 B, rounded half to even, in place. A null image stays null.
QImage& GrayscaleBitmap(QImage& img);

} // namespace ctl
