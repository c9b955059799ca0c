#pragma once

#include <QByteArray>
#include <QList>

#include <map>

namespace covenly {

// One indirect object as written in a file: its number and where its text ("n g obj" to "endobj") lies.
struct PdfObjectSpan {
    qint64 number = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// cairo writes a face it draws with in two fonts: the glyphs whose text is one WinAnsi character in a
// simple TrueType font (one-byte codes), the others in a CID-keyed TrueType font (two-byte codes), each
// with a subset program of its own. This gives, for every face used both ways, the objects of `pdf`
// (its objects at `spans`) written anew so that the CID font alone holds both subsets' glyphs: its
// program gets the simple font's glyphs appended, its widths and ToUnicode the simple font's codes at
// their new CIDs, the content streams show the simple font's text in two-byte codes, and every
// reference to the simple font names the CID-keyed one. The simple font's objects map to nothing, to be
// left out. Glyphs, widths and text stay as they were, so the pages draw and read the same.
// A file in any way not as expected, or a face whose two fonts could not be joined without doubt, gets
// no entries (for that face, or at all when the content streams cannot be read).
std::map<qint64, QByteArray> mergedSimpleFonts(const QByteArray& pdf, const QList<PdfObjectSpan>& spans);

} // namespace covenly
