/*
 * Reapplies the title bar theme when Windows reports a new colourisation colour to the watched
 * window.
 */
#include "TitleBarThemeFilter.h"

#ifdef Q_OS_WIN
#include "windows/TitleBarTheme.h"

namespace covenly {

bool TitleBarThemeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED &&
        msg->hwnd == reinterpret_cast<HWND>(window_.winId())) {
        ApplyTitleBarTheme(msg->hwnd);
    }
    // False lets Qt go on handling the message, colour changes included.
    return false;
}

} // namespace covenly
#endif
