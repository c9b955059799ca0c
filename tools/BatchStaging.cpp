#include "BatchStaging.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#ifndef Q_OS_WIN
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace covenly::cli {

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN

// The system's own staging writes each file in place; there is no folder to keep.
std::variant<BatchStaging, QString> BatchStaging::create(const QString& /*outputFolder*/) {
    return BatchStaging(QString());
}

void removeStagingFolder(const QByteArray& /*path*/) {}

#else

namespace {

constexpr char kPrefix[] = ".covenly-batch-";
// A batch stopped while its threads still write may see a few new files after emptying the folder; it
// empties it again, this many times at most.
constexpr int kEmptyingRounds = 100;

// The process id in a staging folder's name, or none for any other name.
std::optional<pid_t> processOfName(const char* name) {
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return std::nullopt;
    const char* digits = name + sizeof kPrefix - 1;
    if (*digits < '1' || *digits > '9')
        return std::nullopt;
    long long pid = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        pid = pid * 10 + (*c - '0');
        if (pid > std::numeric_limits<pid_t>::max())
            return std::nullopt;
    }
    return pid_t(pid);
}

// A process id that no process has. This process counts as gone too: a folder of its id that is there
// before it made one was left by an earlier process that had the same id.
bool processIsGone(pid_t pid) {
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

bool removeEntriesOf(int folder) {
    const int listing = ::dup(folder);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    ::rewinddir(entries); // the copy shares its position with the original, which an earlier round moved
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folder, entry->d_name, 0); // a folder inside stays, and so does its parent
    }
    ::closedir(entries);
    return true;
}

// Removes every staging folder in `outputFolder` that is the current user's and whose process is gone.
void removeStaleStagingFolders(const QByteArray& outputFolder) {
    DIR* entries = ::opendir(outputFolder.constData());
    if (entries == nullptr)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<pid_t> pid = processOfName(entry->d_name);
        struct stat info {};
        if (pid && ::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && processIsGone(*pid))
            removeStagingFolder(outputFolder + '/' + entry->d_name);
    }
    ::closedir(entries);
}

} // namespace

void removeStagingFolder(const QByteArray& path) {
    // Opened without following a link, and checked once open, so a name another user swapped meanwhile
    // is left alone.
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat info {};
    if (::fstat(folder, &info) == 0 && info.st_uid == ::geteuid()) {
        for (int round = 0; round < kEmptyingRounds && removeEntriesOf(folder); ++round) {
            if (::rmdir(path.constData()) == 0 || (errno != ENOTEMPTY && errno != EEXIST))
                break;
        }
    }
    ::close(folder);
}

std::variant<BatchStaging, QString> BatchStaging::create(const QString& outputFolder) {
    const QByteArray folder = QFile::encodeName(outputFolder);
    removeStaleStagingFolders(folder);
    const QByteArray path = folder + '/' + kPrefix + QByteArray::number(::getpid());
    if (::mkdir(path.constData(), 0700) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return BatchStaging(QFile::decodeName(path));
}

#endif

BatchStaging::BatchStaging(QString path)
    : path_(std::move(path)) {}

BatchStaging::BatchStaging(BatchStaging&& other) noexcept
    : path_(std::exchange(other.path_, QString())) {}

BatchStaging::~BatchStaging() {
    if (!path_.isEmpty())
        removeStagingFolder(QFile::encodeName(path_));
}

} // namespace covenly::cli
