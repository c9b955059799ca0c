#pragma once

#include "base/Result.h"
#include "storage/FileOps.h"

#include <QByteArrayView>
#include <QString>

#include <span>
#include <vector>

namespace covenly {

// Writes a file the user asked for (an exported PDF) so that it is never half-written and behaves like
// any file the user's own tools would write:
// - the bytes go to a temporary file beside the target, are flushed to the device and renamed over it;
// - a new file gets mode 0666 less the umask; a file that is replaced keeps its mode (and its group
//   where the user may keep it);
// - a symbolic link is followed to the file it points at, and that file is replaced, so the link stays;
// - a target that exists but is not a regular file (a folder, a device, a FIFO, a socket) is refused and
//   left as it is.
// Fails with the reason in the system's words; then the target is unchanged and no temporary file is
// left. Every step goes through `ops`, so a test can make the device fail.
Result<void> writeUserFile(const QString& path, QByteArrayView bytes, FileOps& ops = *systemFileOps());

// A file written by `stageUserFile` under the same rules, whose bytes sit in a temporary file (beside the
// target, or in the staging folder given), neither flushed to the device nor in place yet.
struct StagedUserFile {
    QByteArray temporary; // empty where the system offers no staging and the file is already in place
    QByteArray target;
};

// For many files at once: the costly flushes are left to `commitUserFiles`, which makes a whole group
// durable together. Until then the target is unchanged. A `stagingFolder` holds the temporary file instead
// of the target's folder, so that an interrupted run leaves its temporaries in one place; it must be on
// the target's file system (a folder inside the target's, say). The staged file, or the reason in the
// system's words (and no temporary file is left).
Result<StagedUserFile> stageUserFile(const QString& path, QByteArrayView bytes,
                                     const QString& stagingFolder = {}, FileOps& ops = *systemFileOps());

// Flushes the staged files to the device, renames each over its target and makes the renames durable, so
// an interruption at any point leaves each target either as it was or whole. For each file in order, a
// success when it is in place, otherwise the reason; a failed file's temporary is removed and its target
// unchanged.
std::vector<Result<void>> commitUserFiles(std::span<const StagedUserFile> files,
                                          FileOps& ops = *systemFileOps());

} // namespace covenly
