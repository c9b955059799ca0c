#pragma once

#include <windows.h>

namespace covenly {

// Gives the window a dark title bar when the user's apps use the dark theme, a light one otherwise.
// Leaves the window as it is when the setting cannot be read.
void ApplyTitleBarTheme(HWND window);

} // namespace covenly
