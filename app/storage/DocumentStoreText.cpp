#include "storage/DocumentStoreText.h"

#include "model/JsonText.h"

#include <QStringDecoder>

namespace covenly {

QByteArray encodeDocumentText(const QString& text) {
    return utf8Bytes(text);
}

std::optional<QString> decodeDocumentText(QByteArrayView bytes) {
    // A document is the text it was written with: a leading U+FEFF is kept as a character. The JSON
    // reader skips one before the value, so a document that another program saved with a byte-order
    // mark still reads.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace covenly
