#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace covenly {

// Writes a file the user asked for (an exported PDF) so that it is never half-written and behaves like
// any file the user's own tools would write:
// - the bytes go to a temporary file beside the target, are flushed to the device and renamed over it;
// - a new file gets mode 0666 less the umask; a file that is replaced keeps its mode (and its group
//   where the user may keep it);
// - a symbolic link is followed to the file it points at, and that file is replaced, so the link stays;
// - a target that exists but is not a regular file (a folder, a device, a FIFO, a socket) is refused and
//   left as it is.
// None when the file holds the bytes, otherwise the reason in the system's words; on failure the target
// is unchanged and no temporary file is left.
std::optional<QString> writeUserFile(const QString& path, QByteArrayView bytes);

} // namespace covenly
