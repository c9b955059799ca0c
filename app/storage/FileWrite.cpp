#include "storage/FileWrite.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSaveFile>
#include <filesystem>
#else
#include <algorithm>
#include <cerrno>
#include <cstring>
#endif

using namespace Qt::StringLiterals;

namespace covenly {

#ifdef Q_OS_WIN

Result<void> writeUserFile(const QString& path, QByteArrayView bytes, FileOps& /*ops*/) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdWString()), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return Error(u"not a regular file"_s);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error(file.errorString());
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Error(reason);
    }
    if (!file.commit()) {
        return Error(file.errorString());
    }
    return {};
}

Result<StagedUserFile> stageUserFile(const QString& path, QByteArrayView bytes,
                                     const QString& /*stagingFolder*/, FileOps& ops) {
    if (Result<void> written = writeUserFile(path, bytes, ops); !written) {
        return written.error();
    }
    return StagedUserFile{{}, QFile::encodeName(path)};
}

std::vector<Result<void>> commitUserFiles(std::span<const StagedUserFile> files, FileOps& /*ops*/) {
    return std::vector<Result<void>>(files.size());
}

#else

namespace {

// Links are followed as the system would follow them when opening the path.
constexpr int kMaxLinkHops = 40;

Error systemError(int error) {
    return Error(QString::fromLocal8Bit(std::strerror(error)));
}

// What the path leads to once every symbolic link on its last component has been followed.
struct Target {
    QByteArray path; // the file that is replaced or created
    std::optional<struct stat> existing;
};

Result<Target> resolveTarget(const QString& requested, FileOps& ops) {
    QByteArray path = QFile::encodeName(QFileInfo(requested).absoluteFilePath());
    for (int hops = 0;; ++hops) {
        Result<std::optional<struct stat>> status = ops.linkStatus(path);
        if (!status) {
            return status.error();
        }
        if (!status.value()) {
            return Target{path, std::nullopt}; // a new file, also behind a link that dangles
        }
        const struct stat& info = *status.value();
        if (S_ISREG(info.st_mode)) {
            return Target{path, info};
        }
        if (!S_ISLNK(info.st_mode)) {
            return Error(u"not a regular file"_s);
        }
        if (hops == kMaxLinkHops) {
            return systemError(ELOOP);
        }
        Result<QByteArray> link = ops.readLink(path);
        if (!link) {
            return link.error();
        }
        // A relative link counts from the folder that holds it; the text is joined, not cleaned, so ".."
        // after a linked folder means what it means to the system.
        path =
            link.value().startsWith('/') ? link.value() : path.left(path.lastIndexOf('/') + 1) + link.value();
    }
}

enum class Flush { Now, Later };

QByteArray folderOf(const QByteArray& path) {
    return path.left(path.lastIndexOf('/') + 1);
}

// Resolves the target under the rules above and writes the bytes to a temporary file beside it (or in
// the staging folder, when one is given), with the mode the target will have.
Result<StagedUserFile> writeTemporary(const QString& path, QByteArrayView bytes, Flush flush,
                                      const QString& stagingFolder, FileOps& ops) {
    Result<Target> resolved = resolveTarget(path, ops);
    if (!resolved) {
        return resolved.error();
    }
    const Target& target = resolved.value();
    const QByteArray stem = stagingFolder.isEmpty() ? target.path
                                                    : QFile::encodeName(stagingFolder) + '/' +
                                                          target.path.mid(target.path.lastIndexOf('/') + 1);
    Result<FileOps::Temporary> created = ops.createTemporary(stem, target.existing);
    if (!created) {
        return created.error();
    }
    const FileOps::Temporary& temporary = created.value();
    Result<void> written = ops.writeAll(temporary.fd, bytes);
    if (written && flush == Flush::Now) {
        written = ops.syncFile(temporary.fd);
    }
    if (!written) {
        (void)ops.closeFile(temporary.fd);
        ops.discardFile(temporary.path);
        return written.error();
    }
    if (Result<void> closed = ops.closeFile(temporary.fd); !closed) {
        ops.discardFile(temporary.path);
        return closed.error();
    }
    return StagedUserFile{temporary.path, target.path};
}

Result<void> putInPlace(const StagedUserFile& file, FileOps& ops) {
    Result<void> renamed = ops.renameFile(file.temporary, file.target);
    if (!renamed) {
        ops.discardFile(file.temporary);
    }
    return renamed;
}

} // namespace

Result<void> writeUserFile(const QString& path, QByteArrayView bytes, FileOps& ops) {
    Result<StagedUserFile> written = writeTemporary(path, bytes, Flush::Now, {}, ops);
    if (!written) {
        return written.error();
    }
    const StagedUserFile& file = written.value();
    if (Result<void> placed = putInPlace(file, ops); !placed) {
        return placed;
    }
    ops.syncFolderQuietly(folderOf(file.target));
    return {};
}

Result<StagedUserFile> stageUserFile(const QString& path, QByteArrayView bytes, const QString& stagingFolder,
                                     FileOps& ops) {
    return writeTemporary(path, bytes, Flush::Later, stagingFolder, ops);
}

std::vector<Result<void>> commitUserFiles(std::span<const StagedUserFile> files, FileOps& ops) {
    std::vector<Result<void>> outcome(files.size());
    // Every file reaches the device before any is renamed: a rename that survives a crash must never
    // name a file whose bytes did not.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!(outcome[i] = ops.syncClosedFile(files[i].temporary))) {
            ops.discardFile(files[i].temporary);
        }
    }
    std::vector<QByteArray> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        if (outcome[i] && (outcome[i] = putInPlace(files[i], ops))) {
            const QByteArray folder = folderOf(files[i].target);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                folders.push_back(folder);
            }
        }
    }
    for (const QByteArray& folder : folders) {
        ops.syncFolderQuietly(folder);
    }
    return outcome;
}

#endif

} // namespace covenly
