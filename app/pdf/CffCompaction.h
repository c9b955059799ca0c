#pragma once

#include <QByteArray>

#include <optional>

class QPDF;

namespace covenly {

// The CFF font program `cff` subset again with every glyph kept at its id, or nothing when it cannot be
// read or the result would not be smaller. cairo's CFF subsetter keeps every subroutine slot of the
// original face and only blanks the unused ones, so a CJK face brings tens of thousands of empty
// entries; this subset keeps the used ones. Glyph ids, the charset (glyph names or CIDs), the encoding
// and FDSelect stay as they were, so the widths, encodings and CMaps a PDF gives for the program still
// hold. Equal inputs give equal outputs.
std::optional<QByteArray> compactedCff(const QByteArray& cff);

// Every CFF font program of `document` (a FontFile3 of subtype Type1C or CIDFontType0C, compressed with
// Flate) that compacts to fewer bytes replaced by the compacted one, compressed at the best level.
void compactCffPrograms(QPDF& document);

} // namespace covenly
