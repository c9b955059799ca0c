#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>

#include <functional>
#include <optional>

namespace covenly {

// The page images of one pass and the height / width of its last page.
struct RenderedPages {
    QList<QImage> pages;
    double pageAspect = 0;
};

// Opens the bytes for the preview and draws every page layoutWidth logical pixels wide at pixelRatio.
// Gives none when the PDF is refused, a page cannot be drawn, or superseded() says a newer pass has
// started (checked between pages, so an outdated pass stops early). Runs on the calling thread and
// opens its own document there.
std::optional<RenderedPages> renderPreviewPages(const QByteArray& bytes, int layoutWidth, double pixelRatio,
                                                const std::function<bool()>& superseded = {});

// The same on the rasteriser's own worker thread. Passes run one after the other.
QFuture<std::optional<RenderedPages>> startRenderPass(const QByteArray& bytes, int layoutWidth,
                                                      double pixelRatio, std::function<bool()> superseded);

// Waits at most `timeoutMs` for the passes already started to end.
bool waitForRenderPasses(int timeoutMs);

} // namespace covenly
