#pragma once

#include <QSize>

namespace covenly {

// The most pixels (width x height) an image may have before anything decodes it. A small file can
// declare an enormous image, and every decoder allocates the whole of it before reading a row.
inline constexpr qint64 kMaxImagePixels = 25'000'000;

// Whether an image of this size may be decoded. Inline, so that the PDF layout applies the same limit
// without linking the decoders of the images library.
inline bool withinPixelLimit(QSize size) {
    return size.isValid() && qint64(size.width()) * qint64(size.height()) <= kMaxImagePixels;
}

} // namespace covenly
