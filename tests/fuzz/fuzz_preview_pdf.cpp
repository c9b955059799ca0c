// The preview's reading of PDF bytes: openPdfForPreview with the preview's 64 MiB limit, then the first
// page rendered at the bitmap size the preview asks for a 380-pixel pane. A document it opens has 1 to 60
// pages; a rendered page has exactly the size asked for.

#include "FuzzSupport.h"

#include "preview/PreviewDocument.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PreviewRefusal refusal{};
    std::unique_ptr<PreviewDocument> document = openPdfForPreview(bytes, kPreviewMaxBytes, &refusal);
    if (!document) {
        if (size == 0) {
            FUZZ_CHECK(refusal == PreviewRefusal::Empty, QString::number(int(refusal)));
        } else if (!bytes.startsWith("%PDF-")) {
            FUZZ_CHECK(refusal == PreviewRefusal::NotPdf, QString::number(int(refusal)));
        }
        return 0;
    }
    FUZZ_CHECK(bytes.startsWith("%PDF-"), QString());
    const int pages = document->pageCount();
    FUZZ_CHECK(pages >= 1 && pages <= kPreviewMaxPages, QString::number(pages));
    const QSizeF points = document->pagePointSize(0);
    const QSize pixels = pagePixelSize(380, 1.0, points);
    FUZZ_CHECK(pixels.width() == 380 && pixels.height() >= 1, QStringLiteral("%1x%2 for %3x%4")
                                                                  .arg(pixels.width())
                                                                  .arg(pixels.height())
                                                                  .arg(points.width())
                                                                  .arg(points.height()));
    if (const std::optional<QImage> page = renderPdfPage(*document, 0, pixels.width(), pixels.height())) {
        FUZZ_CHECK(page->size() == pixels, QString());
    }
    return 0;
}
