// The file operations under the writer of user files (storage/FileWrite.h), on the system's own calls.
#include "storage/FileOps.h"

#ifndef Q_OS_WIN

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace covenly {
namespace {

Error systemError(int error) {
    return Error(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

Result<std::optional<struct stat>> FileOps::linkStatus(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT) {
            return std::optional<struct stat>();
        }
        return systemError(errno);
    }
    return std::optional(info);
}

Result<QByteArray> FileOps::readLink(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        return systemError(errno);
    }
    QByteArray link(qsizetype(std::max<off_t>(info.st_size, 255)) + 1, Qt::Uninitialized);
    const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
    if (length < 0) {
        return systemError(errno);
    }
    if (length == link.size()) {
        return systemError(ENAMETOOLONG); // the link changed while it was read
    }
    link.truncate(length);
    return link;
}

Result<FileOps::Temporary> FileOps::createTemporary(const QByteArray& stem,
                                                    const std::optional<struct stat>& replaced) {
    // A new file is created with 0666 and the system takes the umask (and a default ACL) off it, exactly
    // as for any program's new file; a replaced file's mode is given before anyone can see the bytes.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaced ? 0600 : 0666);
        if (fd >= 0) {
            if (replaced) {
                // The group is kept where the user belongs to it; otherwise the file takes the user's
                // group. A file system without modes refuses both, and the bytes matter more than the bits.
                (void)::fchown(fd, uid_t(-1), replaced->st_gid);
                (void)::fchmod(fd, replaced->st_mode & 07777);
            }
            return Temporary{fd, name};
        }
        if (errno != EEXIST) {
            return systemError(errno);
        }
    }
    return systemError(EEXIST);
}

Result<void> FileOps::writeAll(int fd, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t chunk = size_t(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        const ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return systemError(written < 0 ? errno : EIO);
        }
        done += written;
    }
    return {};
}

Result<void> FileOps::syncFile(int fd) {
    if (::fsync(fd) != 0) {
        return systemError(errno);
    }
    return {};
}

Result<void> FileOps::syncClosedFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return systemError(errno);
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        return systemError(error);
    }
    return {};
}

Result<void> FileOps::closeFile(int fd) {
    if (::close(fd) != 0) {
        return systemError(errno);
    }
    return {};
}

Result<void> FileOps::renameFile(const QByteArray& from, const QByteArray& to) {
    if (::rename(from.constData(), to.constData()) != 0) {
        return systemError(errno);
    }
    return {};
}

void FileOps::discardFile(const QByteArray& path) {
    ::unlink(path.constData());
}

void FileOps::syncFolderQuietly(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace covenly

#endif
