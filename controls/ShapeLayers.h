#pragma once
// The pixels of a control's shape (rectangle, rounded rectangle, ellipse) in a rectangle, peeled
// into concentric one-pixel layers. Clip regions, border lines, rings and 3-D fills of the
// painted controls all come from one such object, so an outline always lies on the edge of the
// region it bounds and each layer closes around the next. Built per paint on the GUI thread;
// plain values, no locks.

#include "controls/ControlTypes.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRegion>

#include <deque>
#include <vector>

namespace ctl {

class TShapeLayers {
public:
    // A pixel belongs to the shape when its centre lies inside it; a rounded rectangle's corners
    // are quarters of an ex x ey ellipse (at most the rectangle's size; 0 or less: square).
    TShapeLayers(const TRect& r, TPanelShape shape, int ex = 0, int ey = 0);

    const TRect& rect() const { return m_rect; }

    // Layer k is the shape inset by k: the shape of the rectangle inset by k (a rounded
    // rectangle's corners 2k smaller, so the rings keep their width round the corners), less
    // every pixel of layer k - 1 that touches the outside. Layer 0 is the whole shape.
    bool contains(int k, int x, int y) const;
    bool isEmpty(int k) const;
    QRegion region(int k = 0) const;

    // Paints the pixels of layers from .. to - 1: the shape inset by `from` less the shape
    // inset by `to`.
    void fillRing(QPainter& p, int from, int to, const QBrush& brush) const;
    // Paints the whole shape inset by k.
    void fillInside(QPainter& p, int k, const QBrush& brush) const;
    // Paints layer k split by the diagonal from its rectangle's bottom-left corner to its
    // top-right corner: the upper-left part in one colour, the rest (the diagonal too) in the other.
    void fillLayerHalves(QPainter& p, int k, const QColor& upperLeft, const QColor& lowerRight) const;

private:
    struct Span {
        int x0 = 0; // first pixel
        int x1 = 0; // one past the last
        bool isEmpty() const { return x1 <= x0; }
    };
    using Rows = std::vector<Span>; // one per row of m_rect, from its top

    const Rows& layer(int k) const;
    void fillRows(QPainter& p, const Rows& outer, const Rows* inner, const QBrush& brush) const;
    Rows sampled(int k) const;
    Span row(int k, int y) const;

    TRect m_rect;
    TPanelShape m_shape;
    int m_ex;
    int m_ey;
    mutable std::deque<Rows> m_layers; // a deque: references stay valid as layers are added
};

} // namespace ctl
