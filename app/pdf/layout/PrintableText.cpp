#include "pdf/layout/PrintableText.h"

namespace covenly::layout {

namespace {

bool isNoncharacter(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Controls other than the tab and the line breaks (form feed, vertical tab, bell, the C1 range) print
// as a space, as in a word processor, rather than as the shaper's box with the code in hex.
bool isSpaceControl(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
}

bool isPrintable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0 || isSpaceControl(u) || QChar::isSurrogate(u) || (u >= 0xFDD0 && u <= 0xFDEF) ||
            u >= 0xFFFE)
            return false;
    }
    return true;
}

} // namespace

QByteArray printableUtf8(const QString& text) {
    // Most texts hold nothing to replace (a surrogate pair sends the text the careful way).
    if (isPrintable(text))
        return text.toUtf8();
    constexpr char32_t kReplacement = 0xFFFD;
    QByteArray out;
    out.reserve(text.size() * 3);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            c = kReplacement;
        }
        if (c == 0 || isNoncharacter(c))
            c = kReplacement;
        else if (isSpaceControl(c))
            c = ' ';
        appendUtf8(out, c);
    }
    return out;
}

} // namespace covenly::layout
