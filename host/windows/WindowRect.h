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

} // namespace covenly
