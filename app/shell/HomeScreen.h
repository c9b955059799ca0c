#pragma once

#include "editor/EditorScreen.h"

namespace covenly {

// The screen the application root shows over the state: the editor screen.
EditorHome createHomeScreen(AppState& state, QWidget* parent);

} // namespace covenly
