#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

namespace covenly {

class PreviewDocument;

// The pages of one pass. Every page has a thumbnail, a quarter of the layout width wide; the pages the
// pass was asked to draw sharp also have their full-size image, the others a null one there.
struct RenderedPages {
    QList<QImage> pages;
    QList<QImage> thumbnails;
    QStringList texts;     // what each page reads, for assistive technology
    double pageAspect = 0; // height / width of the last page
};

// Says whether page `index` is wanted at full size.
using SharpPageFilter = std::function<bool(int index)>;

// The thumbnail's size for a page shown layoutWidth logical pixels wide: a quarter of that width, at any
// pixel ratio, so that a page kept only as a thumbnail costs about 200 kB.
inline constexpr int kThumbnailDivisor = 4;
QSize thumbnailPixelSize(int layoutWidth, const QSizeF& pagePoints);

// Opens the bytes for the preview and draws every page layoutWidth logical pixels wide at pixelRatio: at
// full size where sharp() says so (every page when it is empty), as a thumbnail always. Gives none when
// the PDF is refused, a page cannot be drawn, or superseded() says a newer pass has started (checked
// between pages, so an outdated pass stops early). Runs on the calling thread and opens its own document
// there.
std::optional<RenderedPages> renderPreviewPages(const QByteArray& bytes, int layoutWidth, double pixelRatio,
                                                const std::function<bool()>& superseded = {},
                                                const SharpPageFilter& sharp = {});

// The same on the rasteriser's own worker thread. Passes and page renders run one after the other. The
// document stays open there for the page renders that follow, until other bytes are opened or
// releasePreviewDocument is called.
QFuture<std::optional<RenderedPages>> startRenderPass(const QByteArray& bytes, int layoutWidth,
                                                      double pixelRatio, std::function<bool()> superseded,
                                                      SharpPageFilter sharp);

// One page of bytes at full size on the rasteriser's thread, for a page whose pass showed only its
// thumbnail. Gives none when, as its turn comes, wanted() says false, and a null image when the page
// cannot be drawn.
QFuture<std::optional<QImage>> startPageRender(const QByteArray& bytes, int index, int layoutWidth,
                                               double pixelRatio, std::function<bool()> wanted);

// Closes the document kept open for bytes, if it is still the one kept, once the work queued before
// is done.
void releasePreviewDocument(const QByteArray& bytes);

// Waits at most `timeoutMs` for the passes already started to end.
bool waitForRenderPasses(int timeoutMs);

} // namespace covenly
