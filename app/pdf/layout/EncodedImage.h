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

// The colours a JPEG file holds, as a PDF's DCT filter would show them.
enum class JpegColours {
    Rgb,  // grey, YCbCr or RGB: the page shows the file's own colours
    Inks, // CMYK or YCCK: the page would show the stored inks, which Adobe's files keep inverted
};

// Decodes the pixels of a JPEG image into 32-bit xRGB rows (cairo's RGB24), `stride` bytes apart, and
// tells what colours the file holds; none when the data is not a readable JPEG. Grey, YCbCr, CMYK and
// YCCK images are all turned into RGB, the inverted inks of Adobe's CMYK files included.
std::optional<JpegColours> decodeJpeg(const QByteArray& bytes, unsigned char* rows, int width, int height,
                                      int stride);

// The xRGB rows as a baseline RGB JPEG of `quality` (1 to 100) with colour at full resolution; empty
// when encoding fails.
QByteArray encodeRgbJpeg(const unsigned char* rows, int width, int height, int stride, int quality);

} // namespace covenly::layout
