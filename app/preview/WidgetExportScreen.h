#pragma once

#include "state/ExportScreen.h"

#include <QPointer>
#include <QWidget>

namespace covenly {

// An ExportScreen for a widget: the save dialog through FileDialogs::instance(), the confirmation as the
// window's transient bottom message, the written file handed to Desktop::instance(). Make it a member of the
// widget, so that it goes with it.
class WidgetExportScreen final : public ExportScreen {
public:
    enum class ShownWhile {
        Visible,       // the widget itself is visible (a pane that can be hidden or closed)
        WindowVisible, // the widget's window is visible (a screen that another page may cover for a while)
    };

    WidgetExportScreen(QWidget& widget, ShownWhile rule);

    bool isShown() const override;
    QFuture<std::optional<QString>> saveFile(const QByteArray& bytes, const QString& suggestedName,
                                             const SaveDialogText& dialog) override;
    void showTransientMessage(const QString& text, std::chrono::milliseconds duration) override;
    // The message with "Open" (the desktop's viewer) and "Show in folder" (its file manager).
    void showSavedFile(const QString& text, const QString& path, std::chrono::milliseconds duration) override;

private:
    QPointer<QWidget> widget_;
    ShownWhile rule_;
};

} // namespace covenly
