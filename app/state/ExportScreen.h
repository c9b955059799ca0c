#pragma once

#include "platform/FileDialogs.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace covenly {

// How long the confirmation of a saved export stays at the bottom of the window.
inline constexpr std::chrono::milliseconds kExportConfirmationDuration{4000};
// The same for the message that offers to open the saved file: as long as Undo is offered, time enough to
// reach its buttons from the keyboard.
inline constexpr std::chrono::milliseconds kSavedFileMessageDuration{10000};

// The place in the user interface an export was started from. The export asks it whether it is still
// shown before the save dialog and before the confirmation, lets it run the save dialog, and shows the
// confirmation through it.
class ExportScreen {
public:
    // Refers to a screen without keeping it alive: get() gives nullptr once the screen is destroyed, so
    // an export that outlives its screen notices instead of touching a dead object.
    class Handle {
    public:
        ExportScreen* get() const { return screen_ ? *screen_ : nullptr; }

    private:
        friend class ExportScreen;
        explicit Handle(std::shared_ptr<ExportScreen*> screen)
            : screen_(std::move(screen)) {}
        std::shared_ptr<ExportScreen*> screen_;
    };

    ExportScreen();
    virtual ~ExportScreen();
    ExportScreen(const ExportScreen&) = delete;
    ExportScreen& operator=(const ExportScreen&) = delete;

    Handle handle() const { return Handle(self_); }

    // Whether the screen is still in front of the user.
    virtual bool isShown() const = 0;

    // Shows the save dialog (its title and filters from dialog) proposing suggestedName and writes bytes
    // to the chosen path. Gives the path, none when the user cancelled, and fails when writing failed.
    virtual QFuture<std::optional<QString>> saveFile(const QByteArray& bytes, const QString& suggestedName,
                                                     const SaveDialogText& dialog) = 0;

    // A short message at the bottom of the window, gone after duration.
    virtual void showTransientMessage(const QString& text, std::chrono::milliseconds duration) = 0;

    // The same for a file just written to path, offering to open it and to show it in its folder.
    virtual void showSavedFile(const QString& text, const QString& path,
                               std::chrono::milliseconds duration) = 0;

private:
    std::shared_ptr<ExportScreen*> self_;
};

// The save dialog of a PDF export, with its title (already looked up), listing PDF files.
SaveDialogText pdfSaveDialog(const QString& title);

} // namespace covenly
