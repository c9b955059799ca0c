/*
 * Scales a logical rectangle to the nearest monitor's DPI, fits it into that monitor's work area
 * and applies it in one call.
 */
#include "WindowPlacement.h"

#include <shellscalingapi.h>

namespace covenly {

unsigned MonitorDpiNear(LogicalPoint point) {
    const HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (monitor == nullptr || GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK ||
        dpiX == 0) {
        return 96;
    }
    return dpiX;
}

bool PlaceTopLevelWindow(HWND window, LogicalPoint origin, LogicalSize size) {
    // At 144 DPI the scale is 1.5: origin 10,10 and size 1280x720 become 15,15 and 1920x1080. A
    // work area of 1920x1040 then cuts the size to 1905x1025.
    PixelRect rect = ScaleWindowRect(origin, size, MonitorDpiNear(origin));
    // A monitor too small for the scaled size gets a window that fits its work area.
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    info.cbSize = sizeof(info);
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info) != 0) {
        const RECT& work = info.rcWork;
        rect =
            FitIntoArea(rect, PixelRect{work.left, work.top, work.right - work.left, work.bottom - work.top});
    }
    return SetWindowPos(window, nullptr, rect.x, rect.y, rect.width, rect.height,
                        SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

} // namespace covenly
