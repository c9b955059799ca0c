#pragma once

#include <QString>

namespace covenly {

// A label's text as it is to be shown: its paragraph reads in the interface's direction, not in the
// direction of its first letter. In a right-to-left interface a text that starts with Latin letters, a
// number or a placeholder value ("PNG أو JPG…") gets a right-to-left mark in front, so the label aligns it
// at the right and orders its words from the right; any other text is returned as given.
QString inInterfaceDirection(const QString& text);

// The text given to inInterfaceDirection(), from what it returned.
QString withoutInterfaceDirection(const QString& shown);

} // namespace covenly
