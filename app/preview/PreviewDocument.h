#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPdfDocument;

namespace covenly {

// Largest PDF the preview opens, and the most pages it shows.
inline constexpr qint64 kPreviewMaxBytes = 67108864;
inline constexpr int kPreviewMaxPages = 60;
// Largest page bitmap the preview draws, in pixels (64 MB at four bytes each). The width is bounded by
// the pane, but a page's height follows its shape: a 595 x 842000 point page at full width would need
// gigabytes. An A4 page at the widest bitmap is about 3.3 million pixels.
inline constexpr qint64 kPreviewMaxPagePixels = 16777216;

// Why openPdfForPreview refused a PDF, in the order the checks run.
enum class PreviewRefusal { Empty, TooLarge, NotPdf, CannotOpen, NoPages, TooManyPages };

// A PDF opened by the rasteriser. It keeps its own reference to the bytes and the device the rasteriser
// reads them through, both outliving the document. Use it on one thread only: the one that opened it.
class PreviewDocument {
public:
    PreviewDocument(const PreviewDocument&) = delete;
    PreviewDocument& operator=(const PreviewDocument&) = delete;
    ~PreviewDocument();

    int pageCount() const;
    QSizeF pagePointSize(int index) const; // in points
    QPdfDocument& pdf() { return *document_; }
    // What the page reads, taken from the document once: a pass at a new width reads it again for free.
    const QString& pageText(int index);

private:
    friend std::unique_ptr<PreviewDocument> openPdfForPreview(const QByteArray&, qint64, PreviewRefusal*);
    explicit PreviewDocument(const QByteArray& bytes);

    QByteArray bytes_;
    QBuffer buffer_;
    std::vector<std::optional<QString>> pageTexts_; // each read when first asked for
    std::unique_ptr<QPdfDocument> document_;        // declared last: closed before the buffer goes
};

// Opens bytes for the preview, or gives nullptr (and the reason in *refusal): empty, more than maxBytes,
// not starting with "%PDF-", not readable by the rasteriser (damaged, or protected by a password, which is
// never supplied), no pages, or more pages than the preview shows.
std::unique_ptr<PreviewDocument> openPdfForPreview(const QByteArray& bytes, qint64 maxBytes,
                                                   PreviewRefusal* refusal = nullptr);

// The whole page scaled to exactly pixelWidth x pixelHeight on opaque white; none when the rasteriser
// cannot draw it or the bitmap would have more than kPreviewMaxPagePixels.
std::optional<QImage> renderPdfPage(PreviewDocument& document, int index, int pixelWidth, int pixelHeight);

// The bitmap size of a page shown layoutWidth logical pixels wide: round(w x r) by round(w x r x H / W),
// each at least 1, halves rounded away from zero.
QSize pagePixelSize(int layoutWidth, double pixelRatio, const QSizeF& pagePoints);

} // namespace covenly
