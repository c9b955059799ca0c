#include "storage/DocumentStore.h"

#include "base/Futures.h"

#include "storage/DocumentStoreLog.h"
#include "storage/DocumentStoreText.h"
#include "storage/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

Q_LOGGING_CATEGORY(lcStorage, "covenly.storage", QtWarningMsg)

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

const QString kCurrentDocument = u"current"_s;
constexpr qsizetype kMaxNameLength = 64;

} // namespace

InvalidNameError::InvalidNameError(const QString& value)
    : ErrorOf(u"Invalid argument (name): \""_s + value + u"\" is not a document name"_s)
    , value_(value) {}

// What the store's tasks share. Everything but the folder runs on the store's writer thread, one task at a
// time; the folder is also asked for from the caller's thread by folderPath().
struct StoreCore {
    QString folderName;
    std::shared_ptr<FileOps> ops;
    qsizetype maxDocumentSize = kMaxDocumentSize;

    std::mutex folderMutex;
    QString resolvedFolder; // empty until resolved; a failure is not remembered

    // Documents found present but unusable: moved aside before they are next written or removed.
    QSet<QString> keepAside;
    // Documents read only in part: copied aside, once, before they are next written or removed.
    QSet<QString> keepCopy;
    // Entries in the way of a write that could not be moved aside; each is logged once, not on every
    // write that fails on it.
    QSet<QString> stuckObstacles;

    QString resolveFolder() {
        std::lock_guard lock(folderMutex);
        if (!resolvedFolder.isEmpty()) {
            return resolvedFolder;
        }
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (base.isEmpty()) {
            throw StoreError(u"no application data folder"_s);
        }
        const QString path = QDir(base).filePath(folderName);
        ops->makeFolder(path);
        restrictToOwner(QFileInfo(path).canonicalFilePath(), "the data folder");
        resolvedFolder = path;
        return resolvedFolder;
    }

    // Made by an older version, or by hand, the folder or a document in it may be open to other users.
    void restrictToOwner(const QString& path, const char* what) {
        try {
            if (ops->restrictToOwner(path)) {
                qCInfo(lcStorage) << "took other users' access off" << what << path;
            }
        } catch (const StoreError& error) {
            // Left as it was; reading and writing do not depend on it.
            qCWarning(lcStorage) << error.message();
        }
    }

    static QString documentPath(const QString& folder, const QString& name) {
        return folder + u'/' + name + u".json"_s;
    }

    void syncFolderQuietly(const QString& path) {
        try {
            ops->syncFolder(path);
        } catch (const StoreError& error) {
            // The rename itself has happened; only its survival of a power cut is in doubt.
            qCWarning(lcStorage) << error.message();
        }
    }

    void markUnusable(const QString& name) { keepAside.insert(name); }

    // A free path "<name>.<why>-<seconds>", a document name no write of the store ever uses.
    QString asidePath(const QString& folder, const QString& name, const QString& why) {
        const QString suffix = u'.' + why + u'-' + QString::number(QDateTime::currentSecsSinceEpoch());
        QString base = name.left(kMaxNameLength - suffix.size() - 4);
        while (base.endsWith(u'.')) {
            base.chop(1);
        }
        QString aside = documentPath(folder, base + suffix);
        for (int n = 2; ops->entryType(aside) != FileOps::EntryType::Missing; ++n) {
            aside = documentPath(folder, base + suffix + u'-' + QString::number(n));
        }
        return aside;
    }

    // Renames whatever is at `path` to "<name>.unreadable-<seconds>" and gives the new path. A folder
    // moves whole: nothing inside it is touched.
    QString moveAside(const QString& folder, const QString& name, const QString& path) {
        const QString aside = asidePath(folder, name, u"unreadable"_s);
        ops->rename(path, aside);
        syncFolderQuietly(folder);
        restrictToOwner(aside, "the copy kept aside");
        return aside;
    }

    // Copies a document read only in part, byte for byte, to "<name>.trimmed-<seconds>", before the
    // write that would replace it with less. A copy rather than a rename: until that write lands, the
    // document stays where the next start looks for it. A failed copy fails the write, and the next one
    // tries again.
    void copyAsideIfTrimmed(const QString& folder, const QString& name) {
        if (!keepCopy.contains(name)) {
            return;
        }
        const QString path = documentPath(folder, name);
        if (ops->entryType(path) == FileOps::EntryType::RegularFile) {
            const QString aside = writeAside(folder, name, u"trimmed"_s, ops->readAll(path));
            qCWarning(lcStorage) << "kept the document" << name << "as" << aside
                                 << "before writing it back without what reading it left out";
        }
        keepCopy.remove(name);
    }

    // Writes the bytes to a new "<name>.<why>-<seconds>", whole or not at all, and gives its path.
    QString writeAside(const QString& folder, const QString& name, const QString& why, QByteArrayView bytes) {
        const QString aside = asidePath(folder, name, why);
        const QString temp = aside + u".tmp"_s;
        ops->writeSynced(temp, bytes);
        ops->rename(temp, aside);
        syncFolderQuietly(folder);
        return aside;
    }

    // Moves an unusable document to a name of its own, so the next write cannot replace its bytes.
    void moveAsideIfKept(const QString& folder, const QString& name) {
        if (!keepAside.contains(name)) {
            return;
        }
        const QString path = documentPath(folder, name);
        if (ops->entryType(path) == FileOps::EntryType::Missing) {
            keepAside.remove(name);
            return;
        }
        const QString aside = moveAside(folder, name, path);
        keepAside.remove(name);
        qCWarning(lcStorage) << "kept the unreadable document" << name << "as" << aside;
    }

    // A folder, a FIFO or anything else that is not a file, at the path a write creates or replaces,
    // would fail that write and every later one (a FIFO would even block it). It is treated like an
    // unreadable document and moved aside whole. A symbolic link is in the way only where the store
    // writes through the path itself (the temporary file); a document that is a link is simply replaced.
    void clearObstacle(const QString& folder, const QString& name, const QString& path, bool linkInTheWay) {
        const FileOps::EntryType type = ops->entryType(path);
        if (type == FileOps::EntryType::Missing || type == FileOps::EntryType::RegularFile ||
            (type == FileOps::EntryType::SymbolicLink && !linkInTheWay)) {
            return;
        }
        try {
            const QString aside = moveAside(folder, name, path);
            stuckObstacles.remove(path);
            qCWarning(lcStorage) << "moved" << path << "aside as" << aside << "(not a file)";
        } catch (const StoreError& error) {
            if (!stuckObstacles.contains(path)) {
                stuckObstacles.insert(path);
                qCWarning(lcStorage) << "cannot move" << path
                                     << "out of the way (not a file):" << error.message();
            }
            throw;
        }
    }

    DocumentRead inspect(const QString& name, const std::function<DocumentUse(const QString&)>& check) {
        if (!DocumentStore::isValidName(name)) {
            qCWarning(lcStorage) << "not a document name:" << name;
            return {};
        }
        QString folderPath;
        try {
            folderPath = resolveFolder();
        } catch (const StoreError& error) {
            qCWarning(lcStorage) << "cannot open the store folder:" << error.message();
            // Whatever the folder may hold once it opens was never read: keep it from being replaced.
            markUnusable(name);
            return {DocumentState::FolderUnavailable, {}};
        }
        try {
            const QString path = documentPath(folderPath, name);
            const std::optional<qint64> size = ops->fileSize(path);
            if (!size) {
                return {};
            }
            if (*size > maxDocumentSize) {
                qCWarning(lcStorage) << "document too large to read:" << path << *size << "bytes";
                markUnusable(name);
                return {DocumentState::Unreadable, {}};
            }
            const QByteArray bytes = ops->readAll(path);
            if (bytes.size() > maxDocumentSize) {
                qCWarning(lcStorage) << "document too large to read:" << path << bytes.size() << "bytes";
                markUnusable(name);
                return {DocumentState::Unreadable, {}};
            }
            std::optional<QString> text = decodeDocumentText(bytes);
            if (!text) {
                qCWarning(lcStorage) << "document is not UTF-8:" << path;
                markUnusable(name);
                return {DocumentState::Unreadable, {}};
            }
            const DocumentUse use = check ? check(*text) : DocumentUse::Whole;
            if (use == DocumentUse::Refused) {
                qCWarning(lcStorage) << "document cannot be decoded:" << path;
                markUnusable(name);
                return {DocumentState::Unreadable, {}};
            }
            if (use == DocumentUse::Trimmed) {
                qCWarning(lcStorage) << "document holds more than is kept:" << path;
                keepCopy.insert(name);
            }
            return {DocumentState::Read, std::move(*text)};
        } catch (const std::exception& error) {
            // Whatever is there could not be looked at: treat it as something to keep.
            qCWarning(lcStorage) << "cannot read document" << name << ":" << error.what();
            markUnusable(name);
            return {DocumentState::Unreadable, {}};
        }
    }

    void write(const QString& name, const QString& text) {
        if (text.size() > maxDocumentSize) {
            throw StoreError(u"document too large"_s);
        }
        const QByteArray bytes = encodeDocumentText(text);
        // Within the character limit a text can still need up to three times as many bytes; refused too,
        // since a file over the byte limit would never be read back.
        if (bytes.size() > maxDocumentSize) {
            throw StoreError(u"document too large"_s);
        }
        const QString folderPath = resolveFolder();
        const QString path = documentPath(folderPath, name);
        const QString temp = path + u".tmp"_s;
        clearObstacle(folderPath, name, path, false);
        clearObstacle(folderPath, name, temp, true);
        ops->writeSynced(temp, bytes);
        moveAsideIfKept(folderPath, name);
        copyAsideIfTrimmed(folderPath, name);
        ops->rename(temp, path);
        syncFolderQuietly(folderPath);
    }

    QString writeCopyAside(const QString& name, const QString& why, const QString& text) {
        return QFileInfo(writeAside(resolveFolder(), name, why, encodeDocumentText(text))).fileName();
    }

    QStringList copiesAsideNewerThan(const QString& name, const QString& why) {
        const QDir folder(resolveFolder());
        const QFileInfo document(documentPath(folder.path(), name));
        const QDateTime changed = document.exists() ? document.lastModified() : QDateTime();
        QStringList newer;
        const QFileInfoList copies =
            folder.entryInfoList({name + u'.' + why + u"-*.json"_s}, QDir::Files, QDir::Time);
        for (const QFileInfo& copy : copies) {
            if (!changed.isValid() || copy.lastModified() > changed) {
                newer.append(copy.fileName());
            }
        }
        return newer;
    }

    void removeDocument(const QString& name) {
        const QString folderPath = resolveFolder();
        // Removing would delete an empty folder, or fail on any other, forever.
        clearObstacle(folderPath, name, documentPath(folderPath, name), false);
        if (keepAside.contains(name)) {
            moveAsideIfKept(folderPath, name);
            return;
        }
        copyAsideIfTrimmed(folderPath, name);
        ops->remove(documentPath(folderPath, name));
        syncFolderQuietly(folderPath);
    }
};

struct DocumentStore::Impl {
    std::shared_ptr<StoreCore> core = std::make_shared<StoreCore>();
    // Operations run one at a time, in the order they were asked for; destroying it lets the writes
    // already asked for land first.
    OneThreadWorker worker;
};

DocumentStore::DocumentStore(const QString& folderName)
    : DocumentStore(folderName, systemFileOps()) {}

DocumentStore::DocumentStore(const QString& folderName, std::shared_ptr<FileOps> ops,
                             qsizetype maxDocumentSize) {
    checkName(folderName);
    impl_ = std::make_shared<Impl>();
    impl_->core->folderName = folderName;
    impl_->core->ops = std::move(ops);
    impl_->core->maxDocumentSize = maxDocumentSize;
}

DocumentStore::~DocumentStore() = default;
DocumentStore::DocumentStore(DocumentStore&&) noexcept = default;
DocumentStore& DocumentStore::operator=(DocumentStore&&) noexcept = default;

QFuture<std::optional<QString>> DocumentStore::readDocument(const QString& name) {
    return inspectDocument(name).then([](const DocumentRead& read) -> std::optional<QString> {
        if (read.state == DocumentState::Read) {
            return read.text;
        }
        return std::nullopt;
    });
}

QFuture<DocumentRead> DocumentStore::inspectDocument(const QString& name,
                                                     std::function<DocumentUse(const QString& text)> check) {
    std::shared_ptr<StoreCore> core = impl_->core;
    return impl_->worker.run([core, name, check = std::move(check)] { return core->inspect(name, check); });
}

QFuture<void> DocumentStore::writeDocument(const QString& name, const QString& text) {
    if (!isValidName(name)) {
        return failedFuture<void>(std::make_exception_ptr(InvalidNameError(name)));
    }
    std::shared_ptr<StoreCore> core = impl_->core;
    return impl_->worker.run([core, name, text] { core->write(name, text); });
}

QFuture<QString> DocumentStore::writeCopyAside(const QString& name, const QString& why, const QString& text) {
    if (!isValidName(name)) {
        return failedFuture<QString>(std::make_exception_ptr(InvalidNameError(name)));
    }
    std::shared_ptr<StoreCore> core = impl_->core;
    return impl_->worker.run([core, name, why, text] { return core->writeCopyAside(name, why, text); });
}

QFuture<QStringList> DocumentStore::copiesAsideNewerThanDocument(const QString& name, const QString& why) {
    std::shared_ptr<StoreCore> core = impl_->core;
    return impl_->worker.run([core, name, why] { return core->copiesAsideNewerThan(name, why); });
}

QFuture<void> DocumentStore::removeCurrentDocument() {
    std::shared_ptr<StoreCore> core = impl_->core;
    return impl_->worker.run([core] { core->removeDocument(kCurrentDocument); });
}

QString DocumentStore::folderPath() {
    try {
        return impl_->core->resolveFolder();
    } catch (const StoreError& error) {
        qCWarning(lcStorage) << error.message();
        return {};
    }
}

bool DocumentStore::isValidName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxNameLength || name.contains(u".."_s)) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!letterOrDigit && (i == 0 || (c != u'.' && c != u'_' && c != u'-'))) {
            return false;
        }
    }
    return true;
}

void DocumentStore::checkName(const QString& name) {
    if (!isValidName(name)) {
        throw InvalidNameError(name);
    }
}

} // namespace covenly
