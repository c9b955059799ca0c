#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

class QWidget;

namespace covenly {

// Watches the X events in which the window manager reports the frame of a top-level widget: the
// _NET_FRAME_EXTENTS property of its native window changing, and the window being configured (moved
// into a frame of its own, say). `onReport` runs for each, from the event loop, once the toolkit has
// taken the event in, so the widget's frame margins are the reported ones by then. The watch lasts as
// long as the returned filter; nothing on other platforms or before the native window exists.
std::unique_ptr<QAbstractNativeEventFilter> watchNativeFrameReports(QWidget& window,
                                                                    std::function<void()> onReport);

} // namespace covenly
