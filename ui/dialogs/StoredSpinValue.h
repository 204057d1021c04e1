#pragma once
// Shows a number read from a file in a spin box as it is, also one outside the range the box
// offers for editing: a dialog opened and confirmed without a touch must give back the value it
// was shown, not the nearest one the box allows. GUI thread.

#include <QSpinBox>

namespace ui {

// The box's range becomes low..high, widened just enough to hold value, and it shows value.
void ShowStoredValue(QSpinBox& box, int low, int high, int value);

} // namespace ui
