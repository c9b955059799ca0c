#include "storage/DocumentStoreText.h"

#include <QStringDecoder>

namespace covenly {

QByteArray encodeDocumentText(const QString& text) {
    // QString::toUtf8 writes '?' for a lone surrogate; the store promises U+FFFD instead.
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype firstLone = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            firstLone = i;
            break;
        }
    }
    if (firstLone < 0) {
        return text.toUtf8();
    }
    QString mended = text;
    char16_t* out = reinterpret_cast<char16_t*>(mended.data());
    for (qsizetype i = firstLone; i < size; ++i) {
        const char16_t unit = out[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(out[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            out[i] = QChar::ReplacementCharacter;
        }
    }
    return mended.toUtf8();
}

std::optional<QString> decodeDocumentText(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace covenly
