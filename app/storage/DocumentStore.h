#pragma once

#include <QException>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace covenly {

// A failed store operation: "document too large", an invalid name, or an I/O error.
class StoreError : public QException {
public:
    explicit StoreError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override;
    void raise() const override { throw *this; }
    StoreError* clone() const override { return new StoreError(*this); }

private:
    QString message_;
    mutable QByteArray utf8_;
};

// Named text documents, one file "<name>.json" each, in the folder "<app data>/<folderName>".
// Every operation returns at once; the work runs on the store's own ordered writer thread, so two
// writes never overlap and land in the order they were asked for.
class DocumentStore {
public:
    // Throws std::invalid_argument naming "name" when folderName breaks the naming rule.
    explicit DocumentStore(const QString& folderName);
    ~DocumentStore();
    DocumentStore(DocumentStore&&) noexcept;
    DocumentStore& operator=(DocumentStore&&) noexcept;

    // The text of the document, or none when it is absent, too large, unreadable or not UTF-8.
    QFuture<std::optional<QString>> readDocument(const QString& name);
    // Completes when the file holds the text; fails with StoreError.
    QFuture<void> writeDocument(const QString& name, const QString& text);
    QFuture<void> removeCurrentDocument();

    // The store folder's path, resolving and creating it if needed; empty when that fails.
    QString folderPath();

    static bool isValidName(const QString& name);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace covenly
