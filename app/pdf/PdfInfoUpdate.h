#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace covenly {

// One entry of a PDF's document information: its key without the slash, and its text.
struct PdfInfoEntry {
    QByteArray key;
    QString text;
};

// Gives the same document as `pdf` (a file with one classic cross-reference table, as cairo writes it)
// with `entries` as its whole document information, `language` as the catalogue's /Lang and an /ID
// derived from the content. The file is written anew: every object at its cross-reference offset is
// copied as it is except the catalogue and the old information, which are replaced, and the CFF font
// programs, which are subset again to drop cairo's blanked subroutines (see CffCompaction.h); a fresh
// table and trailer follow. Equal inputs give equal files. A file whose last cross-reference section is a
// stream (PDF 1.5, objects packed into object streams) gets the information as an appended update
// instead, and keeps its catalogue without a language. Throws PdfError("cannot finish the PDF: ...")
// when the file is of neither form.
QByteArray withPdfInfo(const QByteArray& pdf, const QList<PdfInfoEntry>& entries, const QString& language);

} // namespace covenly
