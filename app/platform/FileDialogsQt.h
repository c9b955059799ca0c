#pragma once

#include "platform/FileDialogs.h"

namespace covenly {

// The toolkit's own file dialogs, each shown without an owner window and without a nested event loop, so
// the application keeps drawing and stays usable.
class QtFileDialogs final : public FileDialogs {
public:
    QFuture<std::optional<QString>> choosePathToOpen(const QString& title, const QList<FileFilter>& filters,
                                                     const DialogOptions& options) override;
    QFuture<std::optional<QString>> choosePathToSave(const QString& title, const QList<FileFilter>& filters,
                                                     const DialogOptions& options,
                                                     const std::optional<QString>& defaultExtension) override;
};

// The dialogs' name filters in the form Qt reads: "display name (pattern pattern …)".
QStringList qtNameFilters(const QList<FileFilter>& filters);

} // namespace covenly
