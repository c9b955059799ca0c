#include "pdf/layout/Image.h"

#include "images/ImageHeader.h"
#include "pdf/layout/EncodedImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace covenly::layout {

namespace {

struct ReadCursor {
    const QByteArray* bytes;
    qsizetype pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->pos + qsizetype(length) > cursor->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->constData() + cursor->pos, length);
    cursor->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* pngSurface(const QByteArray& bytes) {
    ReadCursor cursor{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &cursor);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// The quality of the RGB JPEG that stands in for a CMYK one: high, as the file was compressed once already.
constexpr int kRgbJpegQuality = 92;

void attachJpeg(cairo_surface_t* surface, QByteArray jpeg) {
    auto* copy = new QByteArray(std::move(jpeg));
    cairo_surface_set_mime_data(
        surface, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->constData()),
        static_cast<unsigned long>(copy->size()), [](void* data) { delete static_cast<QByteArray*>(data); },
        copy);
}

// The decoded pixels stand in for the JPEG only where no JPEG can be embedded. An RGB or grey JPEG goes
// into the PDF untouched. A CMYK or YCCK one would reach the page with its inks as stored, which Adobe's
// files keep inverted, so it is embedded as an RGB JPEG of the decoded pixels: every viewer and printer
// then shows the colours the decoder gave, and the document holds no CMYK image.
cairo_surface_t* jpegSurface(const QByteArray& bytes, PixelSize size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::optional<JpegColours> colours = decodeJpeg(bytes, rows, size.width, size.height, stride);
    if (!colours) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_mark_dirty(surface);
    QByteArray embedded = *colours == JpegColours::Rgb
                              ? bytes
                              : encodeRgbJpeg(rows, size.width, size.height, stride, kRgbJpegQuality);
    if (!embedded.isEmpty())
        attachJpeg(surface, std::move(embedded));
    return surface;
}

} // namespace

std::shared_ptr<Image> Image::fromBytes(const QByteArray& bytes, double maxWidth, double maxHeight) {
    const std::optional<ImageFormat> format = imageFormatOf(bytes);
    if (!format)
        return nullptr;
    // Both decoders allocate the whole image before the first row, so the header decides first: a few
    // kilobytes of PNG can declare gigabytes of pixels. Such a logo is left out like any unusable one.
    const std::optional<PixelSize> declared = declaredPixelSize(bytes, *format);
    if (!declared || !withinPixelLimit(QSize(declared->width, declared->height)))
        return nullptr;
    cairo_surface_t* surface =
        *format == ImageFormat::Png ? pngSurface(bytes) : jpegSurface(bytes, *declared);
    if (!surface)
        return nullptr;
    if (cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface, maxWidth, maxHeight));
}

Image::Image(cairo_surface_t* surface, double maxWidth, double maxHeight)
    : surface_(surface)
    , pixelWidth_(cairo_image_surface_get_width(surface))
    , pixelHeight_(cairo_image_surface_get_height(surface))
    , maxWidth_(maxWidth)
    , maxHeight_(maxHeight) {}

Image::~Image() {
    cairo_surface_destroy(surface_);
}

double Image::scale() const {
    return std::min({1.0, maxWidth_ / pixelWidth_, maxHeight_ / pixelHeight_});
}

double Image::scaledWidth() const {
    return pixelWidth_ * scale();
}

Size Image::layout(LayoutContext&, double) {
    return {scaledWidth(), pixelHeight_ * scale()};
}

void Image::paint(cairo_t* cr, double x, double y) const {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale(), scale());
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace covenly::layout
