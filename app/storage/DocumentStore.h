#pragma once

#include "base/Error.h"
#include "model/StoredSize.h"

#include <QException>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace covenly {

// A failed store operation: "document too large", an invalid name, or an I/O error.
class StoreError : public ErrorOf<StoreError> {
public:
    using ErrorOf::ErrorOf;
};

// A document or folder name that breaks the naming rule; the argument at fault is "name".
class InvalidNameError : public ErrorOf<InvalidNameError> {
public:
    explicit InvalidNameError(const QString& value);
    QString argumentName() const { return QStringLiteral("name"); }
    const QString& value() const { return value_; }

private:
    QString value_;
};

class FileOps;

// Largest document, in characters (UTF-16 code units) and UTF-8 bytes alike: a full history of the largest
// records the editor can make, the largest of the documents kept. A fixed size below that would one day
// refuse to save work the editor accepted.
constexpr qsizetype kMaxDocumentSize = kMaxHistoryJsonBytes;
static_assert(kMaxDocumentSize >= kMaxRecordJsonBytes);

// What reading a document found.
enum class DocumentState {
    Absent,     // no such file
    Unreadable, // present, but too large, not UTF-8, refused by the caller's check, or not readable at all
    Read,
    FolderUnavailable, // the store folder could not be opened or created; the next operation tries again
};

// What a caller's check says of a document's text.
enum class DocumentUse {
    Refused, // cannot be used: moved aside as unreadable before its next write
    Whole,   // used as it is
    Trimmed, // used, but reading it leaves out content over a limit: copied aside before its next write
};

struct DocumentRead {
    DocumentState state = DocumentState::Absent;
    QString text; // when Read
};

// Named text documents, one file "<name>.json" each, in the folder "<app data>/<folderName>".
// Every operation returns at once; the work runs on the store's own writer thread, one operation at a
// time in the order they were asked for, so two writes never overlap and the last one asked for lands
// last. Waiting on a returned future, even blocking, never runs the work on the waiting thread.
class DocumentStore {
public:
    // Throws InvalidNameError when folderName breaks the naming rule.
    explicit DocumentStore(const QString& folderName);
    // The same over other file operations, for tests that make the device fail, and with another largest
    // document size, for tests of the limit that need not fill hundreds of megabytes.
    DocumentStore(const QString& folderName, std::shared_ptr<FileOps> ops,
                  qsizetype maxDocumentSize = kMaxDocumentSize);
    ~DocumentStore();
    DocumentStore(DocumentStore&&) noexcept;
    DocumentStore& operator=(DocumentStore&&) noexcept;

    // The text of the document, or none when it is absent, too large (more bytes than the store's largest
    // document size), unreadable or not UTF-8.
    QFuture<std::optional<QString>> readDocument(const QString& name);
    // Completes when the file holds the text; fails with StoreError ("document too large" when the text
    // has more characters or more UTF-8 bytes than the store's largest document size), or
    // InvalidNameError on a bad name.
    QFuture<void> writeDocument(const QString& name, const QString& text);
    QFuture<void> removeCurrentDocument();

    // Reads like readDocument, but tells an absent document from one that is there and cannot be used.
    // `check`, when given, runs on the store's thread with the decoded text and says how the caller can
    // use it. A document found unusable is never overwritten or removed: before its next write or
    // removal its bytes are moved aside to the document "<name>.unreadable-<seconds since 1970>". So is
    // anything that is not a file (a folder, a FIFO) at a document's path or at its temporary file's. A
    // document the caller reads only in part is copied, once, to "<name>.trimmed-<seconds since 1970>"
    // before its next write or removal, so what the write leaves out is not lost.
    QFuture<DocumentRead> inspectDocument(const QString& name,
                                          std::function<DocumentUse(const QString& text)> check = {});

    // Writes `text` to a new document "<name>.<why>-<seconds since 1970>" beside the others, whole or not
    // at all, whatever its size: the last place for work the document itself could not take. Completes
    // with the new file's name.
    QFuture<QString> writeCopyAside(const QString& name, const QString& why, const QString& text);
    // The file names of the copies "<name>.<why>-<seconds>" written after the document last changed (all
    // of them when it is absent), newest first.
    QFuture<QStringList> copiesAsideNewerThanDocument(const QString& name, const QString& why);

    // The store folder's path, resolving and creating it if needed; empty when that fails.
    QString folderPath();

    // A lower-case letter or digit, then up to 63 lower-case letters, digits, dots, underscores or
    // hyphens, and no "..".
    static bool isValidName(const QString& name);
    // Throws InvalidNameError when the name breaks the rule.
    static void checkName(const QString& name);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace covenly
