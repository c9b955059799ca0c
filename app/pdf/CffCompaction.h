#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace covenly {

// The CFF font program `cff` subset again with every glyph kept at its id, or nothing when it cannot be
// read or the result would not be smaller. cairo's CFF subsetter keeps every subroutine slot of the
// original face and only blanks the unused ones, so a CJK face brings tens of thousands of empty
// entries; this subset keeps the used ones. Glyph ids, the charset (glyph names or CIDs), the encoding
// and FDSelect stay as they were, so the widths, encodings and CMaps a PDF gives for the program still
// hold. Equal inputs give equal outputs.
std::optional<QByteArray> compactedCff(const QByteArray& cff);

// A font program's stream object written anew, and the object that held its length before, which
// nothing needs any more.
struct CompactedFontProgram {
    QByteArray object;
    std::optional<qint64> unusedLength;
};

// The indirect object `object` (its whole text, "n g obj" to "endobj") with its font program compacted,
// when it is a Flate-compressed CFF stream (a FontFile3 of subtype Type1C or CIDFontType0C). The new
// object has a direct /Length; an indirect one is read through `lengthOf`, which gives the integer an
// object number holds. Nothing for any other object or one that does not shrink.
std::optional<CompactedFontProgram>
compactedFontProgram(const QByteArray& object, const std::function<std::optional<qint64>(qint64)>& lengthOf);

} // namespace covenly
