#pragma once

#include "platform/FileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <type_traits>

namespace covenly {

// The message of the FileDialogError a finished future failed with, or empty when it did not fail.
template <typename T> QString failure(QFuture<T> future) {
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>) {
            (void)future.result();
        }
    } catch (const FileDialogError& error) {
        return error.message();
    }
    return {};
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The toolkit's file dialog on the screen, if one is shown.
inline QFileDialog* shownFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace covenly
