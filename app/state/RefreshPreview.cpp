#include "state/AppState.h"

#include "base/Futures.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcPreviewState, "covenly.preview", QtWarningMsg)

namespace covenly {

QFuture<void> AppState::refreshPreview() {
    // The previous bytes stay on screen while this build runs. A build that finishes after a newer one
    // was started is dropped, so an older draft never replaces a newer preview.
    const quint64 generation = ++previewGeneration_;
    return startGuarded<QByteArray>([this] { return buildDraftPdf(); })
        .then(this,
              [this, generation](const QByteArray& bytes) {
                  if (generation != previewGeneration_) {
                      return;
                  }
                  previewPdf_ = bytes;
                  notify();
              })
        .onFailed(this, [this, generation](const std::exception& error) {
            if (generation != previewGeneration_) {
                return;
            }
            qCWarning(lcPreviewState) << "preview not built:" << error.what();
            previewPdf_.reset();
            notify();
        });
}

} // namespace covenly
