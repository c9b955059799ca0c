#include "X11WindowBackground.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <xcb/xcb.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace covenly {
namespace {

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// The visual's description as the server announced it at connection time.
const xcb_visualtype_t* findVisual(xcb_connection_t* connection, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem != 0;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) {
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

// One 8-bit channel placed into a channel mask of any width and position.
std::uint32_t placeChannel(int value, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const std::uint32_t scaled =
        width >= 8 ? std::uint32_t(value) << (width - 8) : std::uint32_t(value) >> (8 - width);
    return (scaled << shift) & mask;
}

// The pixel value of an opaque colour in a visual whose pixels are made of red, green and blue masks
// (TrueColor, or DirectColor with its default ramps); nothing for a palette-based visual.
std::optional<std::uint32_t> pixelFor(const QColor& colour, const xcb_visualtype_t& visual,
                                      std::uint8_t depth) {
    if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR && visual._class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
        return std::nullopt;
    }
    std::uint32_t pixel = placeChannel(colour.red(), visual.red_mask) |
                          placeChannel(colour.green(), visual.green_mask) |
                          placeChannel(colour.blue(), visual.blue_mask);
    // A 32-bit visual keeps alpha in the bits no colour mask covers: the background is opaque.
    if (depth == 32) {
        pixel |= ~(visual.red_mask | visual.green_mask | visual.blue_mask);
    }
    return pixel;
}

} // namespace

void applyNativeWindowBackground(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!attributes || !geometry) {
        return;
    }
    const xcb_visualtype_t* visual = findVisual(connection, attributes->visual);
    if (visual == nullptr) {
        return;
    }
    const std::optional<std::uint32_t> pixel =
        pixelFor(window.palette().color(QPalette::Window), *visual, geometry->depth);
    if (!pixel) {
        return;
    }
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &*pixel);
    // A window already on screen shows the new background where it is exposed next; the request goes
    // out now rather than with the next frame.
    xcb_flush(connection);
}

} // namespace covenly
