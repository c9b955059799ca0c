#include "pdf/layout/CoveredText.h"

#include "fonts/FallbackFonts.h"

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

namespace covenly::layout {

namespace {

bool needsNoGlyph(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        // Variation selectors choose a form of the character before them.
        return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    }
}

} // namespace

QString withReplacementMarks(const QString& text, const FcCharSet* coverage) {
#ifdef Q_OS_WIN
    Q_UNUSED(coverage);
    return text;
#else
    if (!coverage)
        return text;
    QString out;
    qsizetype copied = 0; // text before this index that needs no change and is not in `out` yet
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80)
            continue; // Public Sans has all of ASCII
        char32_t c = u;
        qsizetype length = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
            length = 2;
        }
        if (!QChar::isSurrogate(c) && !needsNoGlyph(c) && !FcCharSetHasChar(coverage, c)) {
            out += QStringView(text).mid(copied, i - copied);
            out += QChar(0xFFFD);
            copied = i + length;
            noteUnprintedCharacter(c);
        }
        i += length - 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
#endif
}

} // namespace covenly::layout
