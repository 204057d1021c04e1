/*
 * Widens a spin box's range first, so setValue cannot clamp the stored value.
 */
#include "ui/dialogs/StoredSpinValue.h"

#include <algorithm>

namespace ui {

void ShowStoredValue(QSpinBox& box, int low, int high, int value)
{
    box.setRange(std::min(low, value), std::max(high, value));
    box.setValue(value);
}

} // namespace ui
