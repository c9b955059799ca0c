#pragma once

#include <QString>

namespace covenly {

// True when the published version text names a later release than the running one. Both are read as
// three numbers split at "." and "+" (so a build number after "+" beyond the third part is ignored); a
// part that is missing or not a decimal integer counts as 0. Numbers of any length compare correctly.
bool isNewerVersion(const QString& published, const QString& running);

} // namespace covenly
