#pragma once

#include <QByteArray>

#include <optional>

namespace covenly {

// Two TrueType programs made one: every glyph of `base` at its id, then every glyph of `extra`, its
// glyph k at the id base's glyph count + k (composite glyphs' components renumbered with it). The
// outlines, advances and side bearings are copied as they are, so each glyph draws as it did in its own
// program. The result has base's tables, with glyf, loca (long offsets), hmtx, hhea, maxp and head
// written anew; extra's other tables are left out, which is what a CID-keyed font needs (no cmap).
// Nothing when either program cannot be read or the two could not share one program: a different
// units per em, or different hinting programs (fpgm, prep, cvt). Equal inputs give equal outputs.
std::optional<QByteArray> withGlyphsAppended(const QByteArray& base, const QByteArray& extra);

// The glyph count of a TrueType program, or nothing when it has no readable maxp.
std::optional<int> trueTypeGlyphCount(const QByteArray& program);

// The glyph a TrueType program's Unicode cmap gives the code point, or nothing when it gives none.
std::optional<int> trueTypeGlyphForUnicode(const QByteArray& program, char32_t codePoint);

} // namespace covenly
