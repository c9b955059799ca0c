#pragma once

#include <QString>

namespace covenly {

// True when the published version text names a later release than the running one. Both are read as
// three numbers split at "." and "+" (so a build number after "+" beyond the third part is ignored); a
// part that is missing or not a decimal integer counts as 0. Numbers of any length compare correctly.
bool isNewerVersion(const QString& published, const QString& running);

// True when the text is a version and nothing else: decimal parts separated by dots ("1.0.5", "2"),
// optionally followed by "+" and a build of ASCII letters, digits, dots and hyphens ("1.0.5+7",
// "2.0+rc.1"). No white space, sign, empty part or other character is part of a version.
bool isVersionText(const QString& text);

} // namespace covenly
