#pragma once

#include "ui/Ui.h"

namespace ui {

// The pulsing mark of a reward that waits: two sprites, both with the place's tag.
void addRedDot(engine::Node* button, const Place& place);

} // namespace ui
