#pragma once
// Base of the property objects of the painted controls: a group of prefixed values owned by one
// control, with one change event. Each setter uses one of three firing rules.
//
// Rules: IfChanged (store and fire only when the value differs; most values), Always (store and
// fire even when unchanged; the switches acOn, bcOn, caOn, leOn), Never (store only; the hover,
// click and down colours, which show the next time the control enters that state).

#include <functional>

namespace ctl {

class TPropertyObject {
public:
    TPropertyObject() = default;
    TPropertyObject(const TPropertyObject&) = delete;
    TPropertyObject& operator=(const TPropertyObject&) = delete;
    virtual ~TPropertyObject() = default;

    // Set by the owning control that shows a change at once (a repaint, a new layout); without
    // it the values are simply read at the next paint. Called with the object as sender.
    std::function<void(TPropertyObject*)> OptionalOnChange;

protected:
    template <class T>
    void setIfChanged(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        fireChange();
    }
    template <class T>
    void setAlways(T& field, const T& value)
    {
        field = value;
        fireChange();
    }
    template <class T>
    void setSilently(T& field, const T& value)
    {
        field = value;
    }
    void fireChange()
    {
        if (OptionalOnChange)
            OptionalOnChange(this);
    }
};

} // namespace ctl
