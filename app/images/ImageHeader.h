#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace covenly {

// The most pixels (width x height) an image may have before anything decodes it. A small file can
// declare an enormous image, and every decoder allocates the whole of it before reading a row.
inline constexpr qint64 kMaxImagePixels = 25'000'000;

// The size the image's header declares, read without decoding any pixels; none when the header cannot
// be read. `format` is the decoder's name ("png", "jpeg", "webp"), chosen by the caller from the content.
std::optional<QSize> declaredImageSize(const QByteArray& bytes, const QByteArray& format);

// Whether an image of this size may be decoded. Inline, so that the PDF layout applies the same limit
// without linking the decoders of the images library.
inline bool withinPixelLimit(QSize size) {
    return size.isValid() && qint64(size.width()) * qint64(size.height()) <= kMaxImagePixels;
}

} // namespace covenly
