#pragma once

#include <QString>

typedef struct _FcCharSet FcCharSet;

namespace covenly::layout {

// The text with every character that no font of `coverage` has replaced by U+FFFD, so that it prints as
// one visible mark from a font that has it rather than as the shaper's box with the code in hex. Spaces,
// line breaks and the invisible format characters (joiners, direction marks, variation selectors) stay:
// the shaper handles them without a glyph of their own. Each replaced character is noted, so that a script
// without a font is reported (fonts/FallbackFonts.h). Without a coverage the text is returned as is.
QString withReplacementMarks(const QString& text, const FcCharSet* coverage);

} // namespace covenly::layout
