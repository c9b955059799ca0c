#pragma once

#include <QString>

namespace covenly {

// Longest version text the update dialog shows, in characters, the ellipsis included.
inline constexpr int kMaxShownVersionLength = 32;

// The server's version text as the program's own sentence may show it: control and format characters
// (Unicode categories Cc and Cf: line breaks, direction overrides, zero-width marks) are removed, so the
// text cannot reorder or hide the words around it, and a text longer than kMaxShownVersionLength
// characters is cut to that length with its last character an ellipsis. Characters are code points; a
// surrogate pair is never split.
QString shownVersionText(const QString& published);

} // namespace covenly
