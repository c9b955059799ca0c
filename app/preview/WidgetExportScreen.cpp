/*
 * Carries out the visible steps of an export for a widget: the save dialog, then a message in the
 * widget's window. The widget is held weakly: once it is deleted it counts as not shown and
 * messages are dropped, while saving, which does not touch it, still goes ahead.
 */
#include "preview/WidgetExportScreen.h"

#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "text/UiText.h"
#include "widgets/Snackbar.h"

using namespace Qt::StringLiterals;

namespace covenly {

WidgetExportScreen::WidgetExportScreen(QWidget& widget, ShownWhile rule)
    : widget_(&widget)
    , rule_(rule) {}

bool WidgetExportScreen::isShown() const {
    if (!widget_) {
        return false;
    }
    switch (rule_) {
    case ShownWhile::Visible:
        return widget_->isVisible();
    // Stays true for a widget on a covered page, where the widget's own isVisible() would be
    // false.
    case ShownWhile::WindowVisible:
        return widget_->window()->isVisible();
    }
    return false;
}

QFuture<std::optional<QString>> WidgetExportScreen::saveFile(const QByteArray& bytes,
                                                             const QString& suggestedName,
                                                             const SaveDialogText& dialog) {
    return FileDialogs::instance()
        .saveFile(bytes, suggestedName, dialog)
        .then([](const std::optional<PlatformFile>& file) {
            // A missing file stays an empty optional, so the caller can tell it from a path.
            return file ? std::optional<QString>(file->path()) : std::nullopt;
        });
}

void WidgetExportScreen::showTransientMessage(const QString& text, std::chrono::milliseconds duration) {
    if (widget_) {
        Snackbar::show(widget_->window(), text, static_cast<int>(duration.count()));
    }
}

void WidgetExportScreen::showSavedFile(const QString& text, const QString& path,
                                       std::chrono::milliseconds duration) {
    if (!widget_) {
        return;
    }
    // Both actions carry their own copy of the path, so they still work after this call has
    // returned.
    Snackbar::show(
        widget_->window(), text,
        {SnackbarAction{uiText(u"Open"_s), {}, [path] { Desktop::instance().openFile(path); }},
         SnackbarAction{uiText(u"Show in folder"_s), {}, [path] { Desktop::instance().showInFolder(path); }}},
        static_cast<int>(duration.count()));
}

} // namespace covenly
