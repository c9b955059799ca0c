/*
 * Reads the user's app theme from the registry and passes it on to the window manager.
 */
#include "TitleBarTheme.h"

#include <dwmapi.h>

namespace covenly {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

} // namespace

void ApplyTitleBarTheme(HWND window) {
    DWORD appsUseLightTheme = 1;
    DWORD size = sizeof(appsUseLightTheme);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &appsUseLightTheme, &size);
    if (status != ERROR_SUCCESS) {
        return;
    }
    // The setting counts the light theme, so it is inverted here: 0 gives TRUE, 1 gives FALSE. The
    // attribute is read as a four-byte BOOL.
    const BOOL dark = appsUseLightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace covenly
