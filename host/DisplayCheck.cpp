#include "DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

namespace covenly {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland client without WAYLAND_DISPLAY connects to the socket wayland-0 in the runtime folder.
bool waylandReachable() {
    if (isSet("WAYLAND_DISPLAY"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/wayland-0").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

enum class Need { Display, Nothing, Unknown };

// What one platform of the list the toolkit tries ("xcb", "wayland:option", "offscreen") needs.
Need needOf(std::string_view platform) {
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return isSet("DISPLAY") ? Need::Nothing : Need::Display;
    if (name.substr(0, 7) == "wayland")
        return waylandReachable() ? Need::Nothing : Need::Display;
    return Need::Unknown;
}

// The platforms the toolkit will try: -platform on the command line, else QT_QPA_PLATFORM; empty for
// its default, which is X11 or Wayland here.
std::string platformList(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    }
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    return variable ? variable : "";
}

bool displayMissing(int argc, char** argv) {
    const std::string list = platformList(argc, argv);
    if (list.empty())
        return !isSet("DISPLAY") && !waylandReachable();
    // The toolkit takes the first platform of the list that loads: a display is missing only when every
    // one of them needs it.
    std::string_view rest = list;
    bool any = false;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view platform = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (platform.empty())
            continue;
        if (needOf(platform) != Need::Display)
            return false;
        any = true;
    }
    return any;
}

} // namespace
#endif

std::optional<int> refuseStartWithoutDisplay([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (displayMissing(argc, argv)) {
        std::fputs("mailsift: no display to open the window on; start it in a desktop session, or set "
                   "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), or QT_QPA_PLATFORM=offscreen to run it "
                   "without a screen.\n",
                   stderr);
        return 1;
    }
#endif
    return std::nullopt;
}

} // namespace covenly
