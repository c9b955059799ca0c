#include "images/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace covenly {

namespace {

struct PixelRows {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    std::vector<png_bytep> rows;
};

void appendToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (...) {
        appended = false;
    }
    // No exception may cross libpng's C frames; its own error path unwinds them.
    if (!appended) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp; no object with a destructor may live in this frame, so the caller owns
// the pixels and the output buffer. Returns false when libpng gave up.
bool writeRows(const PixelRows& pixels, QByteArray* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendToBuffer, flushNothing);
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8, pixels.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, const_cast<png_bytepp>(pixels.rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool isGreyscale(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return image.isGrayscale();
    default:
        return false;
    }
}

} // namespace

std::optional<QByteArray> encodePng(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QImage source;
    PixelRows pixels;
    if (image.hasAlphaChannel()) {
        // Straight (not premultiplied) alpha, bytes in R G B A order.
        source = image.convertToFormat(QImage::Format_RGBA8888);
        pixels.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    } else if (isGreyscale(image)) {
        source = image.convertToFormat(QImage::Format_Grayscale8);
        pixels.colorType = PNG_COLOR_TYPE_GRAY;
    } else {
        source = image.convertToFormat(QImage::Format_RGB888);
        pixels.colorType = PNG_COLOR_TYPE_RGB;
    }
    if (source.isNull()) {
        return std::nullopt;
    }
    pixels.width = source.width();
    pixels.height = source.height();
    pixels.rows.reserve(size_t(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        // libpng only reads the rows; constBits keeps the image from detaching.
        pixels.rows.push_back(const_cast<png_bytep>(source.constScanLine(y)));
    }
    QByteArray out;
    if (!writeRows(pixels, &out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace covenly
