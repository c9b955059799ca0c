#include "X11FrameReports.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace covenly {
namespace {

constexpr char kFrameExtentsName[] = "_NET_FRAME_EXTENTS";

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

class FrameReportFilter final : public QAbstractNativeEventFilter {
public:
    FrameReportFilter(QWidget& window, xcb_window_t id, xcb_atom_t frameExtents,
                      std::function<void()> onReport)
        : window_(window)
        , id_(id)
        , frameExtents_(frameExtents)
        , onReport_(std::move(onReport)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
        if (eventType != QByteArrayLiteral("xcb_generic_event_t") ||
            !isFrameReport(*static_cast<const xcb_generic_event_t*>(message))) {
            return false;
        }
        // Filters see an event before the toolkit does: the frame margins it reads from the event are
        // taken in after this returns, so the report is passed on from the event loop.
        QMetaObject::invokeMethod(&window_, onReport_, Qt::QueuedConnection);
        return false;
    }

private:
    bool isFrameReport(const xcb_generic_event_t& event) const {
        // The top bit marks an event another client sent: a window manager sends one when it moves the
        // frame, which leaves the window's own place inside the frame unchanged.
        switch (event.response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return notify.window == id_ && notify.atom == frameExtents_;
        }
        case XCB_CONFIGURE_NOTIFY:
            return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == id_;
        default:
            return false;
        }
    }

    QWidget& window_;
    const xcb_window_t id_;
    const xcb_atom_t frameExtents_;
    const std::function<void()> onReport_;
};

} // namespace

std::unique_ptr<QAbstractNativeEventFilter> watchNativeFrameReports(QWidget& window,
                                                                    std::function<void()> onReport) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return nullptr;
    }
    const xcb_atom_t frameExtents = internAtom(connection, kFrameExtentsName);
    if (frameExtents == XCB_ATOM_NONE) {
        return nullptr;
    }
    return std::make_unique<FrameReportFilter>(window, static_cast<xcb_window_t>(window.winId()),
                                               frameExtents, std::move(onReport));
}

} // namespace covenly
