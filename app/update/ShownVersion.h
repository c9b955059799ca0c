#pragma once

#include <QString>

namespace covenly {

// Longest version text the update dialog shows, in characters, the ellipsis included.
inline constexpr int kMaxShownVersionLength = 32;

// The published version as the update dialog shows it: a version (the check lets nothing else through)
// longer than kMaxShownVersionLength characters, which only a long build part makes, is cut to that
// length with its last character an ellipsis, so it cannot stretch the dialog.
QString shownVersionText(const QString& published);

} // namespace covenly
