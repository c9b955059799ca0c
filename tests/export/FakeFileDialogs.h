#pragma once

#include "platform/FileDialogs.h"

#include <QPromise>

#include <memory>

namespace covenly {

// Stands in for the user at the platform's dialog: records what each dialog was asked to show and
// answers with a chosen path (or none, as a cancel would). Everything else is the real FileDialogs.
class FakeFileDialogs final : public FileDialogs {
public:
    FakeFileDialogs() = default;
    // Writes the chosen file through `ops`, to make the device fail.
    explicit FakeFileDialogs(std::shared_ptr<FileOps> ops)
        : FileDialogs(std::move(ops)) {}

    struct Call {
        bool save = false;
        QString title;
        QList<FileFilter> filters;
        DialogOptions options;
        std::optional<QString> defaultExtension;
    };

    QList<Call> calls;
    std::optional<QString> chosenPath;
    // When set, the answer waits until answer() is called, as while the user looks at the dialog.
    bool holdAnswer = false;

    void answer(const std::optional<QString>& path) {
        if (pending_) {
            pending_->addResult(path);
            pending_->finish();
            pending_.reset();
        }
    }

    QFuture<std::optional<QString>> choosePathToOpen(const QString& title, const QList<FileFilter>& filters,
                                                     const DialogOptions& options) override {
        calls.append({false, title, filters, options, std::nullopt});
        return reply();
    }

    QFuture<std::optional<QString>>
    choosePathToSave(const QString& title, const QList<FileFilter>& filters, const DialogOptions& options,
                     const std::optional<QString>& defaultExtension) override {
        calls.append({true, title, filters, options, defaultExtension});
        return reply();
    }

private:
    QFuture<std::optional<QString>> reply() {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        QFuture<std::optional<QString>> future = promise->future();
        if (holdAnswer) {
            pending_ = promise;
        } else {
            promise->addResult(chosenPath);
            promise->finish();
        }
        return future;
    }

    std::shared_ptr<QPromise<std::optional<QString>>> pending_;
};

// Installs a fake as the instance every caller uses, for the lifetime of this object.
class InstalledFileDialogs {
public:
    explicit InstalledFileDialogs(FileDialogs& dialogs) { FileDialogs::setInstance(&dialogs); }
    ~InstalledFileDialogs() { FileDialogs::setInstance(nullptr); }
};

} // namespace covenly
