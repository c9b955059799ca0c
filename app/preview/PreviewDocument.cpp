#include "preview/PreviewDocument.h"

#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>
#include <cmath>

namespace covenly {

PreviewDocument::PreviewDocument(const QByteArray& bytes)
    : bytes_(bytes)
    , document_(std::make_unique<QPdfDocument>()) {
    buffer_.setBuffer(&bytes_);
    buffer_.open(QIODevice::ReadOnly);
}

PreviewDocument::~PreviewDocument() {
    document_->close();
    document_.reset();
}

int PreviewDocument::pageCount() const {
    return document_->pageCount();
}

const QString& PreviewDocument::pageText(int index) {
    pageTexts_.resize(size_t(pageCount()));
    std::optional<QString>& text = pageTexts_[size_t(index)];
    if (!text) {
        text = document_->getAllText(index).text();
    }
    return *text;
}

QSizeF PreviewDocument::pagePointSize(int index) const {
    return document_->pagePointSize(index);
}

std::unique_ptr<PreviewDocument> openPdfForPreview(const QByteArray& bytes, qint64 maxBytes,
                                                   PreviewRefusal* refusal) {
    auto refuse = [refusal](PreviewRefusal why) {
        if (refusal) {
            *refusal = why;
        }
        return nullptr;
    };
    if (bytes.isEmpty()) {
        return refuse(PreviewRefusal::Empty);
    }
    if (bytes.size() > maxBytes) {
        return refuse(PreviewRefusal::TooLarge);
    }
    if (!bytes.startsWith("%PDF-")) {
        return refuse(PreviewRefusal::NotPdf);
    }
    std::unique_ptr<PreviewDocument> document(new PreviewDocument(bytes));
    // Loading from a random-access device is synchronous. No password is ever set, so a protected file
    // ends as IncorrectPassword and a damaged one as InvalidFileFormat; both are refusals.
    document->pdf().load(&document->buffer_);
    if (document->pdf().status() != QPdfDocument::Status::Ready ||
        document->pdf().error() != QPdfDocument::Error::None) {
        return refuse(PreviewRefusal::CannotOpen);
    }
    const int pages = document->pageCount();
    if (pages <= 0) {
        return refuse(PreviewRefusal::NoPages);
    }
    if (pages > kPreviewMaxPages) {
        return refuse(PreviewRefusal::TooManyPages);
    }
    return document;
}

namespace {

// Lays the rasteriser's straight-alpha pixels over white in place: each channel becomes c x a + (255 - a),
// rounded as a painter would, and every pixel opaque. Most of a page is blank (alpha 0) or solid ink
// (alpha 255), so those take the short ways.
void layOverWhiteInPlace(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0, width = image.width(); x < width; ++x) {
            const quint32 pixel = line[x];
            const quint32 alpha = pixel >> 24;
            if (alpha == 0) {
                line[x] = 0xffffffffu;
            } else if (alpha != 255) {
                const quint32 clear = 255 - alpha;
                quint32 redBlue = (pixel & 0xff00ffu) * alpha;
                redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
                quint32 green = ((pixel >> 8) & 0xffu) * alpha;
                green = (green + (green >> 8) + 0x80u) >> 8;
                line[x] = 0xff000000u | (redBlue + clear * 0x010001u) | ((green + clear) << 8);
            }
        }
    }
}

} // namespace

std::optional<QImage> renderPdfPage(PreviewDocument& document, int index, int pixelWidth, int pixelHeight) {
    if (index < 0 || index >= document.pageCount() || pixelWidth < 1 || pixelHeight < 1 ||
        qint64(pixelWidth) * qint64(pixelHeight) > kPreviewMaxPagePixels) {
        return std::nullopt;
    }
    const QSize size(pixelWidth, pixelHeight);
    // The rasteriser draws onto a transparent bitmap of its own making. The page is shown on paper, so
    // that one bitmap is laid over white where it lies and then read as opaque: one page-sized buffer per
    // page instead of a second white one to paint it on.
    QImage page = document.pdf().render(index, size);
    if (page.isNull() || page.size() != size || page.format() != QImage::Format_ARGB32) {
        return std::nullopt;
    }
    layOverWhiteInPlace(page);
    page.reinterpretAsFormat(QImage::Format_RGB32);
    return page;
}

QSize pagePixelSize(int layoutWidth, double pixelRatio, const QSizeF& pagePoints) {
    const double width = layoutWidth * pixelRatio;
    // A page's shape is the file's to say: a sliver 5 points wide and 842 million high would need more
    // pixels than an int holds. Such a height stays huge (and is refused by renderPdfPage) rather than
    // wrapping round to some other size.
    const double height = std::min(
        pagePoints.width() > 0 ? width * pagePoints.height() / pagePoints.width() : width, 2147483647.0);
    // std::lround rounds halves away from zero.
    return {static_cast<int>(std::max(1L, std::lround(width))),
            static_cast<int>(std::max(1L, std::lround(height)))};
}

} // namespace covenly
