/*
 * Shows Qt's own file dialogs and hands the user's choice back through a future. Both choose
 * methods build a dialog with newDialog, set it up for opening or saving and pass it to
 * showWithoutOwner, which returns at once; the dialog's finished signal completes the future
 * later. The folder of an accepted path is remembered, and the next dialog starts there.
 * FileDialogs::instance() also lives here and picks between an installed object and the built-in
 * dialogs.
 */
#include "platform/FileDialogsQt.h"

#include "platform/FileChooserPortal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

FileDialogs* installedDialogs = nullptr;

// The promise is shared because QPromise cannot be copied, and both the slot and the return
// statement below use it.
QFuture<std::optional<QString>> showWithoutOwner(QFileDialog* dialog) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QString> path;
        if (result == QDialog::Accepted) {
            const QStringList files = dialog->selectedFiles();
            // An accepted dialog without a usable path ends like a cancelled one: the result is
            // none and no folder is remembered.
            if (!files.isEmpty() && !files.first().isEmpty()) {
                path = files.first();
                rememberChosenPath(*path);
            }
        }
        promise->addResult(path);
        promise->finish();
    });
    // The dialog has no parent to delete it, so it has to delete itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    return promise->future();
}

QFileDialog* newDialog(const QString& title, const QList<FileFilter>& filters) {
    auto* dialog = new QFileDialog(nullptr, title, dialogStartFolder());
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(qtNameFilters(filters));
    return dialog;
}

} // namespace

// For example, the name "Images" with the pattern "*.png;;*.jpg" becomes "Images (*.png *.jpg)":
// the empty part between the semicolons is dropped.
QStringList qtNameFilters(const QList<FileFilter>& filters) {
    QStringList result;
    for (const FileFilter& filter : filters) {
        QStringList patterns = filter.pattern.split(u';', Qt::SkipEmptyParts);
#ifndef Q_OS_WIN
        // "*.*" means every file on Windows; elsewhere it would hide names without a dot.
        for (QString& pattern : patterns) {
            if (pattern == u"*.*"_s) {
                pattern = u"*"_s;
            }
        }
#endif
        result.append(filter.displayName + u" ("_s + patterns.join(u' ') + u")"_s);
    }
    return result;
}

QFuture<std::optional<QString>> QtFileDialogs::choosePathToOpen(const QString& title,
                                                                const QList<FileFilter>& filters,
                                                                const DialogOptions&) {
    QFileDialog* dialog = newDialog(title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return showWithoutOwner(dialog);
}

QFuture<std::optional<QString>>
QtFileDialogs::choosePathToSave(const QString& title, const QList<FileFilter>& filters,
                                const DialogOptions& options,
                                const std::optional<QString>& defaultExtension) {
    QFileDialog* dialog = newDialog(title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative one, so the flag is inverted: confirmOverwrite == false turns
    // the question off.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    if (defaultExtension) {
        dialog->setDefaultSuffix(*defaultExtension);
    }
    if (options.fileName) {
        dialog->selectFile(*options.fileName);
    }
    return showWithoutOwner(dialog);
}

// Declared with the interface, defined here so that the interface itself needs no widgets.
FileDialogs& FileDialogs::instance() {
    if (installedDialogs) {
        return *installedDialogs;
    }
    // Constructed first because desktopDialogs takes it as an argument; statics are destroyed in
    // reverse order, so it also outlives desktopDialogs.
    static QtFileDialogs toolkitDialogs;
    static PortalFileDialogs desktopDialogs(QDBusConnection::sessionBus(), toolkitDialogs);
    return desktopDialogs;
}

void FileDialogs::setInstance(FileDialogs* dialogs) {
    installedDialogs = dialogs;
}

} // namespace covenly
