#pragma once

#include <QByteArray>
#include <QFuture>

namespace covenly {

// The four Public Sans fonts of every PDF, as raw TrueType data.
struct PdfFontSet {
    QByteArray regular;
    QByteArray semiBold;
    QByteArray bold;
    QByteArray extraBold;
};

// Reads the four fonts from the resource tree, in that order. Fails when a read fails.
QFuture<PdfFontSet> loadPdfFonts();

} // namespace covenly
