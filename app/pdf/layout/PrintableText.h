#pragma once

#include <QByteArray>
#include <QString>

namespace covenly::layout {

// The UTF-8 text handed to the shaper. Characters the shaper or the PDF surface refuse, and which would
// fail the whole document, are printed as U+FFFD: noncharacters (U+FDD0..U+FDEF and every code point
// ending in FFFE or FFFF), lone surrogates, and NUL, which would otherwise end the text where it stands.
// Control characters other than the tab and the line breaks print as a space.
QByteArray printableUtf8(const QString& text);

} // namespace covenly::layout
