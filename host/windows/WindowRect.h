#pragma once

// The initial rectangle of the main window. Kept free of any platform header so that the rule can be
// checked on every platform, not only where it is used.

namespace covenly {

struct LogicalPoint {
    int x = 0;
    int y = 0;
};

struct LogicalSize {
    int width = 0;
    int height = 0;
};

// A rectangle in physical pixels: the outer (frame) rectangle of a top-level window.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the main window opens, in logical units of 96 DPI; the size is the outer size, frame included.
inline constexpr LogicalPoint kInitialWindowOrigin{10, 10};
inline constexpr LogicalSize kInitialWindowSize{1280, 720};

// Scales a logical rectangle to a monitor of the given DPI. Each product is truncated towards zero, so at
// 168 DPI an origin of 10 lands on 17, not 18.
constexpr PixelRect ScaleWindowRect(LogicalPoint origin, LogicalSize size, unsigned dpi) {
    const double scale = static_cast<double>(dpi) / 96.0;
    return PixelRect{static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
                     static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)};
}

// Fits an outer rectangle into a screen's work area (the screen less its panels), for a screen too small
// for the initial size: the origin stays where it is while it lies in the area, and the size shrinks to
// what is left from there to the area's far edges. A rectangle that fits is returned unchanged.
constexpr PixelRect FitIntoArea(PixelRect rect, PixelRect area) {
    if (area.width <= 0 || area.height <= 0) {
        return rect;
    }
    const auto fitAxis = [](int& origin, int& length, int areaOrigin, int areaLength) {
        if (origin < areaOrigin || origin >= areaOrigin + areaLength) {
            origin = areaOrigin;
        }
        const int room = areaOrigin + areaLength - origin;
        if (length > room) {
            length = room;
        }
    };
    fitAxis(rect.x, rect.width, area.x, area.width);
    fitAxis(rect.y, rect.height, area.y, area.height);
    return rect;
}

} // namespace covenly
