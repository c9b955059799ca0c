#include "preview/RenderPass.h"

#include "preview/PreviewDocument.h"

#include <QLoggingCategory>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcPreview, "covenly.preview")

namespace covenly {
namespace {

// The rasteriser keeps one thread: passes never run side by side, and the thread (with its caches)
// stays alive between passes.
QThreadPool& rasteriserThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

std::optional<RenderedPages> renderPreviewPages(const QByteArray& bytes, int layoutWidth, double pixelRatio,
                                                const std::function<bool()>& superseded) {
    PreviewRefusal refusal{};
    std::unique_ptr<PreviewDocument> document = openPdfForPreview(bytes, kPreviewMaxBytes, &refusal);
    if (!document) {
        qCWarning(lcPreview) << "preview PDF refused:" << static_cast<int>(refusal);
        return std::nullopt;
    }
    RenderedPages result;
    const int count = document->pageCount();
    result.pages.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (superseded && superseded()) {
            return std::nullopt;
        }
        const QSizeF points = document->pagePointSize(i);
        if (points.width() <= 0 || points.height() <= 0) {
            qCWarning(lcPreview) << "preview page" << i << "has no size";
            return std::nullopt;
        }
        result.pageAspect = points.height() / points.width();
        const QSize pixels = pagePixelSize(layoutWidth, pixelRatio, points);
        std::optional<QImage> page = renderPdfPage(*document, i, pixels.width(), pixels.height());
        if (!page) {
            qCWarning(lcPreview) << "preview page" << i << "could not be drawn";
            return std::nullopt;
        }
        result.pages.append(std::move(*page));
    }
    return result;
}

QFuture<std::optional<RenderedPages>> startRenderPass(const QByteArray& bytes, int layoutWidth,
                                                      double pixelRatio, std::function<bool()> superseded) {
    return QtConcurrent::run(&rasteriserThread(), [bytes, layoutWidth, pixelRatio, superseded] {
        return renderPreviewPages(bytes, layoutWidth, pixelRatio, superseded);
    });
}

bool waitForRenderPasses(int timeoutMs) { return rasteriserThread().waitForDone(timeoutMs); }

} // namespace covenly
