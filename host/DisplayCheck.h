#pragma once

#include <optional>

namespace covenly {

// Where the window would go to an X11 or Wayland display and the environment names none (a start over
// SSH, a service), says so in one line with the ways to give one, and gives the exit code 1. The toolkit
// would otherwise abort with a message about reinstalling. Nothing on Windows and macOS, or for a
// platform of another kind (offscreen, a framebuffer), which needs no display.
std::optional<int> refuseStartWithoutDisplay(int argc, char** argv);

} // namespace covenly
