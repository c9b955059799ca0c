#pragma once

#include <QString>

namespace covenly {

// Where the holder of a data folder listens for later starts: somewhere only this user can create an
// entry, so that no other user can take the name first or answer in the holder's place. In order: the
// session's runtime folder, when it is set and is this user's alone (0700); the data folder itself; a
// folder of this user's alone under the temporary folder. Empty when none of them will do. On Windows,
// where a local server is a named pipe of the user's own session, a name rather than a path.
QString instanceSocketPath(const QString& dataFolder);

// True when the path names a file (not following a link) whose owner is another user. Always false where
// files have no such owner.
bool ownedByAnotherUser(const QString& path);

} // namespace covenly
