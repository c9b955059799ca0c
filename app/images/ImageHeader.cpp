/*
 * Reads the size an encoded image declares, without decoding it.
 */
#include "images/ImageHeader.h"

#include <QBuffer>
#include <QImageReader>

namespace covenly {

std::optional<QSize> declaredImageSize(const QByteArray& bytes, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&buffer, format);
    // Holds the reader to the given format instead of guessing from the content.
    reader.setAutoDetectImageFormat(false);
    // size() reads the header only; the pixels stay untouched.
    const QSize size = reader.size();
    // isValid() accepts 0 x 0; isEmpty() refuses it.
    if (!size.isValid() || size.isEmpty()) {
        return std::nullopt;
    }
    return size;
}

} // namespace covenly
