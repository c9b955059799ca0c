/*
 * Chains font loading, the PDF build, the save dialog and the confirmation as continuations on the
 * state's thread, each running only when the one before gave a result. A failure in any of them
 * falls through to the one handler that shows a message, a cancellation to an empty one. Both then
 * rejoin the last step, which finishes the returned future without an error.
 */
#include "state/ExportChanges.h"

#include "text/UiText.h"

#include <QFileInfo>
#include <QFutureInterface>

namespace covenly {

using namespace Qt::StringLiterals;

// The file name is worked out before input is moved into the build step.
QFuture<void> exportChanges(AppState& state, ExportScreen& screen, ChangesInput input) {
    auto done = std::make_shared<QFutureInterface<void>>(QFutureInterfaceBase::Started);
    const ExportScreen::Handle handle = screen.handle();
    const QString name = changesFileName(input.after);
    state.fonts()
        .then(&state,
              [input = std::move(input)](const PdfFontSet& fonts) { return buildChangesPdf(input, fonts); })
        .unwrap()
        .then(&state,
              [handle, name](const QByteArray& bytes) {
                  ExportScreen* shown = handle.get();
                  // A default-constructed future counts as cancelled, so the confirmation is
                  // skipped and onCanceled takes over.
                  if (!shown || !shown->isShown())
                      return QFuture<std::optional<QString>>();
                  return shown->saveFile(bytes, name, pdfSaveDialog(uiText(u"Export changes PDF"_s)));
              })
        .unwrap()
        .then(&state,
              [handle](const std::optional<QString>& path) {
                  // Looked up again, since the screen can be destroyed while the file is being
                  // saved.
                  ExportScreen* shown = handle.get();
                  if (path && shown && shown->isShown())
                      shown->showSavedFile(
                          uiText(u"Changes saved as {file}."_s, {{u"file"_s, QFileInfo(*path).fileName()}}),
                          *path, kSavedFileMessageDuration);
              })
        .onFailed(&state,
                  [handle] {
                      // Nothing was saved, and the user is told so.
                      if (ExportScreen* shown = handle.get(); shown && shown->isShown())
                          shown->showTransientMessage(uiText(u"Could not save on this device."_s),
                                                      kExportConfirmationDuration);
                  })
        .onCanceled(&state, [] {})
        .then([done] { done->reportFinished(); });
    return done->future();
}

} // namespace covenly
