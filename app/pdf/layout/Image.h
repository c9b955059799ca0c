#pragma once

#include "pdf/layout/Node.h"

#include <QByteArray>

typedef struct _cairo_surface cairo_surface_t;

namespace covenly::layout {

// A raster image, one pixel per point, scaled down (never up) to fit a box and keeping its proportions.
// PNG is embedded losslessly (alpha as a soft mask); RGB and grey JPEG bytes are embedded untouched, and
// CMYK or YCCK JPEGs as RGB JPEGs of their decoded pixels.
class Image : public Node {
public:
    // Null when the bytes are neither a readable PNG nor a readable JPEG image, or when their header
    // declares more than kMaxImagePixels (images/ImageHeader.h).
    static std::shared_ptr<Image> fromBytes(const QByteArray& bytes, double maxWidth, double maxHeight);
    ~Image() override;

    double intrinsicWidth(LayoutContext&) override { return scaledWidth(); }
    Size layout(LayoutContext&, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;

private:
    Image(cairo_surface_t* surface, double maxWidth, double maxHeight);
    double scale() const;
    double scaledWidth() const;

    cairo_surface_t* surface_;
    int pixelWidth_;
    int pixelHeight_;
    double maxWidth_;
    double maxHeight_;
};

} // namespace covenly::layout
