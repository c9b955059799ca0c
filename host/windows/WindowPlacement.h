#pragma once

#include "WindowRect.h"

#include <windows.h>

namespace covenly {

// The DPI of the monitor nearest to a point given in unscaled screen coordinates; 96 when it cannot
// be asked.
unsigned MonitorDpiNear(LogicalPoint point);

// Moves and sizes a (still hidden) top-level window to its logical outer rectangle scaled to the DPI of
// the monitor nearest to the origin. Returns false when Windows refuses.
bool PlaceTopLevelWindow(HWND window, LogicalPoint origin, LogicalSize size);

} // namespace covenly
