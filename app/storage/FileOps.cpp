#include "storage/FileOps.h"

#include "base/NativePath.h"
#include "storage/DocumentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Being noreturn, it lets callers end a branch with it and return nothing. The message reads like
// "cannot open /a/b.json: reason".
[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason) {
    throw StoreError(what + u" "_s + path + u": "_s + reason);
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileOps::~FileOps() = default;

// Looks at the entry itself without following a link, so a dangling link is SymbolicLink, not
// Missing.
FileOps::EntryType FileOps::entryType(const QString& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(nativePath(path), error);
    // Tested before the error code, which may also be set for a missing path; the other way round,
    // absence would be thrown as a failure.
    if (status.type() == std::filesystem::file_type::not_found) {
        return EntryType::Missing;
    }
    if (error) {
        fail(u"cannot inspect"_s, path, QString::fromStdString(error.message()));
    }
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return EntryType::RegularFile;
    case std::filesystem::file_type::symlink:
        return EntryType::SymbolicLink;
    default:
        return EntryType::Other;
    }
}

// Follows links, unlike entryType: a link to a file gives the target's size, and a dangling link
// counts as absent.
std::optional<qint64> FileOps::fileSize(const QString& path) {
    std::error_code error;
    const std::filesystem::path native = nativePath(path);
    const auto status = std::filesystem::status(native, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (error) {
        fail(u"cannot inspect"_s, path, QString::fromStdString(error.message()));
    }
    // Refused before anything is opened, since opening a FIFO to read could block the store's
    // thread.
    if (!std::filesystem::is_regular_file(status)) {
        fail(u"cannot read"_s, path, u"not a regular file"_s);
    }
    const auto size = std::filesystem::file_size(native, error);
    if (error) {
        fail(u"cannot inspect"_s, path, QString::fromStdString(error.message()));
    }
    return static_cast<qint64>(size);
}

QByteArray FileOps::readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(u"cannot open"_s, path, file.errorString());
    }
    QByteArray bytes = file.readAll();
    // QFile::readAll returns what it got before an error, so without this check a partial read
    // would pass for the whole document.
    if (file.error() != QFileDevice::NoError) {
        fail(u"cannot read"_s, path, file.errorString());
    }
    return bytes;
}

void FileOps::writeSynced(const QString& path, QByteArrayView bytes) {
    // A plain descriptor rather than QFile: its handle is what the flush to the device needs.
#ifdef Q_OS_WIN
    const int fd = ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                            _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_NONBLOCK makes a FIFO with no reader fail the open instead of stalling the store; regular files
    // ignore it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
#endif
    if (fd < 0) {
        fail(u"cannot create"_s, path, errnoText(errno));
    }
    const auto closeAndFail = [&](const QString& what) {
        const int error = errno;
#ifdef Q_OS_WIN
        ::_close(fd);
#else
        ::close(fd);
#endif
        fail(what, path, errnoText(error));
    };
#ifndef Q_OS_WIN
    // A file that was already there (left by a crash, or by an older version) keeps its mode through the
    // open; the document it becomes must not.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        closeAndFail(u"cannot inspect"_s);
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0) {
        closeAndFail(u"cannot restrict"_s);
    }
#endif
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qsizetype chunk = std::min<qsizetype>(bytes.size() - done, 1 << 20);
#ifdef Q_OS_WIN
        const int written = ::_write(fd, bytes.data() + done, unsigned(chunk));
#else
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(chunk));
        if (written < 0 && errno == EINTR) {
            continue;
        }
#endif
        if (written <= 0) {
            closeAndFail(u"cannot write"_s);
        }
        done += written;
    }
#ifdef Q_OS_WIN
    if (::_commit(fd) != 0) {
        closeAndFail(u"cannot sync"_s);
    }
    if (::_close(fd) != 0) {
        fail(u"cannot close"_s, path, errnoText(errno));
    }
#else
    if (::fsync(fd) != 0) {
        closeAndFail(u"cannot sync"_s);
    }
    if (::close(fd) != 0) {
        fail(u"cannot close"_s, path, errnoText(errno));
    }
#endif
}

void FileOps::rename(const QString& from, const QString& to) {
    // std::filesystem::rename replaces an existing target on every platform (QFile::rename does not).
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error) {
        fail(u"cannot rename"_s, from, QString::fromStdString(error.message()));
    }
}

void FileOps::syncFolder(const QString& path) {
#ifdef Q_OS_WIN
    // NTFS journals the rename itself; there is no folder handle to flush.
    Q_UNUSED(path);
#else
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail(u"cannot open folder"_s, path, errnoText(errno));
    }
    const int result = ::fsync(fd);
    // Read before the close below can change it; it has meaning only when result is not zero.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the rename has happened regardless.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        fail(u"cannot sync folder"_s, path, errnoText(error));
    }
#endif
}

// A path that does not exist is no error, so removing an absent document succeeds.
void FileOps::remove(const QString& path) {
    std::error_code error;
    std::filesystem::remove(nativePath(path), error);
    if (error) {
        fail(u"cannot remove"_s, path, QString::fromStdString(error.message()));
    }
}

void FileOps::makeFolder(const QString& path) {
#ifdef Q_OS_WIN
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        fail(u"cannot create folder"_s, path, u"mkpath failed"_s);
    }
#else
    // From the nearest folder that exists down to the path, one mkdir at a time.
    QStringList missing;
    for (QString folder = QDir::cleanPath(path); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            if (errno == EEXIST) {
                continue; // made meanwhile by someone else, who syncs it
            }
            fail(u"cannot create folder"_s, folder, errnoText(errno));
        }
        syncFolder(QFileInfo(folder).path());
    }
    if (!QFileInfo(path).isDir()) {
        fail(u"cannot create folder"_s, path, u"not a folder"_s);
    }
#endif
}

bool FileOps::restrictToOwner(const QString& path) {
#ifdef Q_OS_WIN
    // The profile's folders already carry an access list for the user alone.
    Q_UNUSED(path);
    return false;
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        fail(u"cannot inspect"_s, path, errnoText(errno));
    }
    // chmod would follow a link to whatever it points at.
    if (S_ISLNK(info.st_mode) || (info.st_mode & 077) == 0) {
        return false;
    }
    if (::chmod(native.constData(), info.st_mode & 07700) != 0) {
        fail(u"cannot restrict"_s, path, errnoText(errno));
    }
    return true;
#endif
}

std::shared_ptr<FileOps> systemFileOps() {
    // Created on the first call, which C++ makes thread-safe, and shared by later callers.
    static const std::shared_ptr<FileOps> ops = std::make_shared<FileOps>();
    return ops;
}

} // namespace covenly
