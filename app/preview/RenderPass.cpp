/*
 * Turns PDF bytes into page images, thumbnails and page texts, on the calling thread or on one
 * lasting worker thread. Passes, single page renders and requests to close a document queue on a
 * pool with that one thread, so they take turns and the document they share needs no lock. A pass
 * leaves its document open, and a later page render of the same buffer draws from it without
 * opening the PDF again.
 */
#include "preview/RenderPass.h"

#include "base/Futures.h"
#include "preview/PreviewDocument.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcPreview, "covenly.preview", QtWarningMsg)

namespace covenly {
namespace {

// The rasteriser keeps one thread: passes never run side by side, and the thread (with its caches)
// stays alive between passes.
QThreadPool& rasteriserThread() {
    // The worker is reached through a static pointer and never deleted, so no static destructor
    // waits for its thread. The routine registered here does that waiting, while the application
    // object is being destroyed.
    static auto* worker = [] {
        // A pass still running when the process ends would read fonts and pages while their libraries
        // free them at exit: the end of the event loop waits for it, bounded so that exit never hangs.
        qAddPostRoutine([] { rasteriserThread().waitForDone(10000); });
        return new OneThreadWorker(OneThreadWorker::Thread::Lasts);
    }();
    return worker->pool();
}

// The document the rasteriser's thread opened last, kept for the page renders that follow its pass.
// Touched only by work running on that thread.
struct KeptDocument {
    // Holding the array keeps its buffer alive, so the buffer's address cannot be reused for
    // another PDF while sameBytes relies on it.
    QByteArray bytes;
    std::unique_ptr<PreviewDocument> document;
};

KeptDocument& keptDocument() {
    static auto* kept = new KeptDocument;
    return *kept;
}

// Opens bytes for the preview, saying in the log why they were refused.
std::unique_ptr<PreviewDocument> openLoggingRefusal(const QByteArray& bytes) {
    PreviewRefusal refusal{};
    std::unique_ptr<PreviewDocument> document = openPdfForPreview(bytes, kPreviewMaxBytes, &refusal);
    if (!document) {
        qCWarning(lcPreview) << "preview PDF refused:" << static_cast<int>(refusal);
    }
    return document;
}

// Compares the buffers' identity, not their content, so the cost does not grow with the PDF. A
// separate array with equal content counts as different, which costs only another opening.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    return a.isSharedWith(b) && a.size() == b.size();
}

// The open document for bytes on the rasteriser's thread, opened now unless it is the one kept.
PreviewDocument* keptDocumentFor(const QByteArray& bytes) {
    KeptDocument& kept = keptDocument();
    if (kept.document && sameBytes(kept.bytes, bytes)) {
        return kept.document.get();
    }
    // The old document closes before the new one opens, so this slot never holds two at once. If
    // the new bytes are refused, nothing is kept and the next call tries them again.
    kept.document.reset();
    kept.bytes.clear();
    kept.document = openLoggingRefusal(bytes);
    if (!kept.document) {
        return nullptr;
    }
    kept.bytes = bytes;
    return kept.document.get();
}

// All or nothing: one page that fails, or a newer pass, discards the pages already drawn. The
// three lists grow together, so index i means the same page in each.
std::optional<RenderedPages> drawPages(PreviewDocument& document, int layoutWidth, double pixelRatio,
                                       const std::function<bool()>& superseded,
                                       const SharpPageFilter& sharp) {
    RenderedPages result;
    const int count = document.pageCount();
    result.pages.reserve(count);
    result.thumbnails.reserve(count);
    result.texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (superseded && superseded()) {
            return std::nullopt;
        }
        const QSizeF points = document.pagePointSize(i);
        if (points.width() <= 0 || points.height() <= 0) {
            qCWarning(lcPreview) << "preview page" << i << "has no size";
            return std::nullopt;
        }
        // Each page overwrites the value, so the last one stays. A page of 600 by 900 points gives
        // 1.5; the size check above rules out a division by zero.
        result.pageAspect = points.height() / points.width();
        const QSize thumbnailSize = thumbnailPixelSize(layoutWidth, points);
        std::optional<QImage> page;
        std::optional<QImage> thumbnail;
        if (!sharp || sharp(i)) {
            const QSize pixels = pagePixelSize(layoutWidth, pixelRatio, points);
            page = renderPdfPage(document, i, pixels.width(), pixels.height());
            if (page) {
                // Scaling the sharp image down saves drawing the page a second time. The target
                // size already follows the page's shape, so the aspect ratio need not be kept
                // here.
                thumbnail = page->scaled(thumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        } else {
            // A null image holds the page's place in the list. The optional still has a value, so
            // the check below does not take it for a failure.
            page = QImage();
            thumbnail = renderPdfPage(document, i, thumbnailSize.width(), thumbnailSize.height());
        }
        if (!page || !thumbnail) {
            qCWarning(lcPreview) << "preview page" << i << "could not be drawn";
            return std::nullopt;
        }
        result.pages.append(std::move(*page));
        result.thumbnails.append(std::move(*thumbnail));
        result.texts.append(document.pageText(i));
    }
    return result;
}

} // namespace

// The divided width is rounded and kept at 1 or more: 602 gives 150.5 and so 151, while 1 gives
// 0.25, which rounds to 0 and is raised to 1.
QSize thumbnailPixelSize(int layoutWidth, const QSizeF& pagePoints) {
    return pagePixelSize(std::max(1, static_cast<int>(std::lround(double(layoutWidth) / kThumbnailDivisor))),
                         1, pagePoints);
}

std::optional<RenderedPages> renderPreviewPages(const QByteArray& bytes, int layoutWidth, double pixelRatio,
                                                const std::function<bool()>& superseded,
                                                const SharpPageFilter& sharp) {
    std::unique_ptr<PreviewDocument> document = openLoggingRefusal(bytes);
    if (!document) {
        return std::nullopt;
    }
    return drawPages(*document, layoutWidth, pixelRatio, superseded, sharp);
}

QFuture<std::optional<RenderedPages>> startRenderPass(const QByteArray& bytes, int layoutWidth,
                                                      double pixelRatio, std::function<bool()> superseded,
                                                      SharpPageFilter sharp) {
    // The lambda's copy of bytes shares the caller's buffer, which is what lets a later call with
    // the same array match the kept document. superseded and sharp run on the worker thread, so
    // whatever they read must bear that.
    return QtConcurrent::run(&rasteriserThread(), [bytes, layoutWidth, pixelRatio, superseded, sharp] {
        PreviewDocument* document = keptDocumentFor(bytes);
        return document ? drawPages(*document, layoutWidth, pixelRatio, superseded, sharp)
                        : std::optional<RenderedPages>();
    });
}

QFuture<std::optional<QImage>> startPageRender(const QByteArray& bytes, int index, int layoutWidth,
                                               double pixelRatio, std::function<bool()> wanted) {
    return QtConcurrent::run(&rasteriserThread(), [bytes, index, layoutWidth, pixelRatio, wanted] {
        // Asked only when the job's turn comes, so requests that went stale in the queue cost
        // neither an opening nor a drawing.
        if (wanted && !wanted()) {
            return std::optional<QImage>();
        }
        PreviewDocument* document = keptDocumentFor(bytes);
        if (!document || index < 0 || index >= document->pageCount()) {
            return std::optional<QImage>(QImage());
        }
        const QSize pixels = pagePixelSize(layoutWidth, pixelRatio, document->pagePointSize(index));
        std::optional<QImage> page = renderPdfPage(*document, index, pixels.width(), pixels.height());
        if (!page) {
            qCWarning(lcPreview) << "preview page" << index << "could not be drawn";
        }
        // A failed drawing becomes a null image inside a filled optional, so the caller can tell
        // it from the empty optional of a page no longer wanted.
        return std::optional<QImage>(page.value_or(QImage()));
    });
}

void releasePreviewDocument(const QByteArray& bytes) {
    // Fire and forget: the work needs no answer.
    (void)QtConcurrent::run(&rasteriserThread(), [bytes] {
        // The check runs on the worker, after the work queued earlier. If that work has opened
        // other bytes meanwhile, their document stays open.
        KeptDocument& kept = keptDocument();
        if (kept.document && sameBytes(kept.bytes, bytes)) {
            kept.document.reset();
            kept.bytes.clear();
        }
    });
}

// Covers page renders and closings as well as passes, and gives false if the time runs out first.
// Called from the worker itself, it would wait for its own job.
bool waitForRenderPasses(int timeoutMs) {
    return rasteriserThread().waitForDone(timeoutMs);
}

} // namespace covenly
