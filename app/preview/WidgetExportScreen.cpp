/*
 * Lets an export started from a widget ask whether that widget still shows, offer a save dialog
 * and confirm the result. The widget is held weakly: once it is destroyed, isShown gives false and
 * messages are dropped.
 */
#include "preview/WidgetExportScreen.h"

#include "platform/FileDialogs.h"
#include "widgets/Snackbar.h"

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
    case ShownWhile::WindowVisible:
        return widget_->window()->isVisible();
    }
    return false;
}

QFuture<std::optional<QString>> WidgetExportScreen::saveFile(const QByteArray& bytes,
                                                             const QString& suggestedName) {
    return FileDialogs::instance()
        .saveFile(bytes, suggestedName)
        .then([](const std::optional<PlatformFile>& file) {
            // Captures nothing, so it does not depend on this object still existing; no file stays
            // nullopt.
            return file ? std::optional<QString>(file->path()) : std::nullopt;
        });
}

void WidgetExportScreen::showTransientMessage(const QString& text, std::chrono::milliseconds duration) {
    if (widget_) {
        Snackbar::show(widget_->window(), text, static_cast<int>(duration.count()));
    }
}

} // namespace covenly
