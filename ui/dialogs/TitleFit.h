#pragma once
// The dialogs' name for the title fit of the control library (controls/TitleFit.h).

#include "controls/TitleFit.h"

namespace ui {

using ctl::CaptionButtonsWidth;
using ctl::KeepTitleReadable;
using ctl::TitleWidth;

} // namespace ui
