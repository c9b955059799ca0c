#include "preview/PreviewDocument.h"

#include <QPainter>
#include <QPdfDocument>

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

std::optional<QImage> renderPdfPage(PreviewDocument& document, int index, int pixelWidth, int pixelHeight) {
    if (index < 0 || index >= document.pageCount() || pixelWidth < 1 || pixelHeight < 1 ||
        qint64(pixelWidth) * qint64(pixelHeight) > kPreviewMaxPagePixels) {
        return std::nullopt;
    }
    const QSize size(pixelWidth, pixelHeight);
    // The rasteriser draws onto a transparent bitmap; the page is shown on paper, so lay it over white.
    const QImage drawn = document.pdf().render(index, size);
    if (drawn.isNull() || drawn.size() != size) {
        return std::nullopt;
    }
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, drawn);
    painter.end();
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
