#pragma once

#include <QByteArray>

#include <optional>

namespace covenly::layout {

enum class ImageFormat { Png, Jpeg };

// The format the bytes start with (the PNG signature, or a JPEG start-of-image marker followed by
// another marker); none for anything else.
std::optional<ImageFormat> imageFormatOf(const QByteArray& bytes);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The size the PNG header or the first JPEG frame header declares, read without decoding any pixels;
// none when the header is missing, cut short or declares an empty image.
std::optional<PixelSize> declaredPixelSize(const QByteArray& bytes, ImageFormat format);

// The pixels of a JPEG image as 32-bit xRGB rows (cairo's RGB24), `stride` bytes apart; false when the
// data is not a readable JPEG. Grey, YCbCr, CMYK and YCCK images are all turned into RGB.
bool decodeJpeg(const QByteArray& bytes, unsigned char* rows, int width, int height, int stride);

} // namespace covenly::layout
