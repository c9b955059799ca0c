#pragma once

class QPDF;

namespace covenly {

// cairo writes a face it draws with in two fonts: the glyphs whose text is one WinAnsi character in a
// simple TrueType font (one-byte codes), the others in a CID-keyed TrueType font (two-byte codes), each
// with a subset program of its own. This joins them, for every face used both ways, so that the CID font
// alone holds both subsets' glyphs: its program gets the simple font's glyphs appended, its widths and
// ToUnicode the simple font's codes at their new CIDs, the content streams show the simple font's text
// in two-byte codes, and every reference to the simple font names the CID-keyed one, which leaves the
// simple font's objects to nothing (the writer drops them). Glyphs, widths and text stay as they were,
// so the pages draw and read the same.
// A document in any way not as expected, or a face whose two fonts could not be joined without doubt,
// is left as it is (that face, or all of it when the content streams cannot be read).
void joinSimpleFonts(QPDF& document);

} // namespace covenly
