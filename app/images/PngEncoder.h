#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace covenly {

// A PNG file of the image, 8 bits per channel: grey for greyscale images without alpha, RGB for other
// opaque images, RGBA when the image has an alpha channel. Every row uses the Paeth filter and the data is
// deflated at level 9. Nothing when the image is null or libpng fails.
std::optional<QByteArray> encodePng(const QImage& image);

} // namespace covenly
