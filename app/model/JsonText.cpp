#include "model/JsonText.h"

#include <QStringDecoder>

namespace covenly {
namespace {

// The index of the first surrogate without its partner, or -1.
qsizetype firstLoneSurrogate(const char16_t* units, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QByteArray utf8Bytes(const QString& text) {
    // QString::toUtf8 (and the UTF-8 encoder behind it) writes '?' for a lone surrogate.
    const qsizetype size = text.size();
    const qsizetype firstLone = firstLoneSurrogate(reinterpret_cast<const char16_t*>(text.utf16()), size);
    if (firstLone < 0) {
        return text.toUtf8();
    }
    QString mended = text;
    char16_t* units = reinterpret_cast<char16_t*>(mended.data());
    for (qsizetype i = firstLone; i < size; ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(units[i])) {
            units[i] = QChar::ReplacementCharacter;
        }
    }
    return mended.toUtf8();
}

QString textFromUtf8(QByteArrayView bytes) {
    // QString::fromUtf8 drops a leading U+FEFF; ConvertInitialBom keeps it as the character it is.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::string toUtf8String(const QString& text) {
    const QByteArray bytes = utf8Bytes(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromUtf8String(const std::string& text) {
    return textFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

} // namespace covenly
