#include "storage/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSaveFile>
#include <filesystem>
#else
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>
#endif

using namespace Qt::StringLiterals;

namespace covenly {

#ifdef Q_OS_WIN

std::optional<QString> writeUserFile(const QString& path, QByteArrayView bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdWString()), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return u"not a regular file"_s;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

std::variant<StagedUserFile, QString> stageUserFile(const QString& path, QByteArrayView bytes,
                                                    const QString& /*stagingFolder*/) {
    if (std::optional<QString> reason = writeUserFile(path, bytes)) {
        return *reason;
    }
    return StagedUserFile{{}, QFile::encodeName(path)};
}

std::vector<std::optional<QString>> commitUserFiles(std::span<const StagedUserFile> files) {
    return std::vector<std::optional<QString>>(files.size());
}

#else

namespace {

// Links are followed as the system would follow them when opening the path.
constexpr int kMaxLinkHops = 40;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What the path leads to once every symbolic link on its last component has been followed.
struct Target {
    QByteArray path; // the file that is replaced or created
    std::optional<struct stat> existing;
};

std::variant<Target, QString> resolveTarget(const QString& requested) {
    QByteArray path = QFile::encodeName(QFileInfo(requested).absoluteFilePath());
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno == ENOENT) {
                return Target{path, std::nullopt}; // a new file, also behind a link that dangles
            }
            return systemReason(errno);
        }
        if (S_ISREG(info.st_mode)) {
            return Target{path, info};
        }
        if (!S_ISLNK(info.st_mode)) {
            return u"not a regular file"_s;
        }
        if (hops == kMaxLinkHops) {
            return systemReason(ELOOP);
        }
        QByteArray link(qsizetype(std::max<off_t>(info.st_size, 255)) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (length < 0) {
            return systemReason(errno);
        }
        if (length == link.size()) {
            return systemReason(ENAMETOOLONG); // the link changed while it was read
        }
        link.truncate(length);
        // A relative link counts from the folder that holds it; the text is joined, not cleaned, so ".."
        // after a linked folder means what it means to the system.
        path = link.startsWith('/') ? link : path.left(path.lastIndexOf('/') + 1) + link;
    }
}

// Creates a temporary file named after `stem` that no one else has, open for writing.
std::variant<std::pair<int, QByteArray>, QString> createTemporary(const QByteArray& stem, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return std::pair{fd, name};
        }
        if (errno != EEXIST) {
            return systemReason(errno);
        }
    }
    return systemReason(EEXIST);
}

enum class Flush { Now, Later };

std::optional<QString> writeAll(int fd, QByteArrayView bytes, Flush flush) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t chunk = size_t(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        const ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return systemReason(written < 0 ? errno : EIO);
        }
        done += written;
    }
    if (flush == Flush::Now && ::fsync(fd) != 0) {
        return systemReason(errno);
    }
    return std::nullopt;
}

QByteArray folderOf(const QByteArray& path) {
    return path.left(path.lastIndexOf('/') + 1);
}

void syncFolderOf(const QByteArray& path) {
    // Makes the rename durable; some file systems cannot sync a folder, and the rename has happened anyway.
    const int fd = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Resolves the target under the rules above and writes the bytes to a temporary file beside it (or in
// the staging folder, when one is given), with the mode the target will have.
std::variant<StagedUserFile, QString> writeTemporary(const QString& path, QByteArrayView bytes, Flush flush,
                                                     const QString& stagingFolder = {}) {
    auto resolved = resolveTarget(path);
    if (auto* reason = std::get_if<QString>(&resolved)) {
        return *reason;
    }
    const Target target = std::get<Target>(std::move(resolved));

    // A new file is created with 0666 and the system takes the umask (and a default ACL) off it, exactly
    // as for any program's new file; a replaced file is given its old mode before anyone can see it.
    const QByteArray stem = stagingFolder.isEmpty() ? target.path
                                                    : QFile::encodeName(stagingFolder) + '/' +
                                                          target.path.mid(target.path.lastIndexOf('/') + 1);
    auto created = createTemporary(stem, target.existing ? 0600 : 0666);
    if (auto* reason = std::get_if<QString>(&created)) {
        return *reason;
    }
    const int fd = std::get<std::pair<int, QByteArray>>(created).first;
    const QByteArray temporary = std::get<std::pair<int, QByteArray>>(created).second;
    if (target.existing) {
        // The group is kept where the user belongs to it; otherwise the file takes the user's group.
        // A file system without modes refuses both, and the bytes matter more than the bits there.
        (void)::fchown(fd, uid_t(-1), target.existing->st_gid);
        (void)::fchmod(fd, target.existing->st_mode & 07777);
    }
    if (const auto failure = writeAll(fd, bytes, flush)) {
        ::close(fd);
        ::unlink(temporary.constData());
        return *failure;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    return StagedUserFile{temporary, target.path};
}

std::optional<QString> putInPlace(const StagedUserFile& file) {
    if (::rename(file.temporary.constData(), file.target.constData()) != 0) {
        const int error = errno;
        ::unlink(file.temporary.constData());
        return systemReason(error);
    }
    return std::nullopt;
}

// Flushes a written temporary file to the device. None when it is there, else the reason. Opened for
// reading: the file already has the target's mode, which may not let its owner write.
std::optional<QString> flushTemporary(const QByteArray& temporary) {
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return systemReason(errno);
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        return systemReason(error);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> writeUserFile(const QString& path, QByteArrayView bytes) {
    auto written = writeTemporary(path, bytes, Flush::Now);
    if (auto* reason = std::get_if<QString>(&written)) {
        return *reason;
    }
    const StagedUserFile& file = std::get<StagedUserFile>(written);
    if (std::optional<QString> failure = putInPlace(file)) {
        return failure;
    }
    syncFolderOf(file.target);
    return std::nullopt;
}

std::variant<StagedUserFile, QString> stageUserFile(const QString& path, QByteArrayView bytes,
                                                    const QString& stagingFolder) {
    return writeTemporary(path, bytes, Flush::Later, stagingFolder);
}

std::vector<std::optional<QString>> commitUserFiles(std::span<const StagedUserFile> files) {
    std::vector<std::optional<QString>> outcome(files.size());
    // Every file reaches the device before any is renamed: a rename that survives a crash must never
    // name a file whose bytes did not.
    for (size_t i = 0; i < files.size(); ++i) {
        if ((outcome[i] = flushTemporary(files[i].temporary))) {
            ::unlink(files[i].temporary.constData());
        }
    }
    std::vector<QByteArray> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!outcome[i] && !(outcome[i] = putInPlace(files[i]))) {
            const QByteArray folder = folderOf(files[i].target);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                folders.push_back(folder);
            }
        }
    }
    for (const QByteArray& folder : folders) {
        syncFolderOf(folder);
    }
    return outcome;
}

#endif

} // namespace covenly
