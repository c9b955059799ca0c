#pragma once

#include <QString>

namespace covenly {

// True for the white space the record's rules trim: code points 9-13, 32, 133, 160, 5760, 8192-8202, 8232,
// 8233, 8239, 8287, 12288 and 65279.
bool isTrimmedSpace(char16_t unit);
// The text without that white space at either end.
QString trimmedText(const QString& text);
// Empty after trimming.
bool isBlank(const QString& text);

} // namespace covenly
