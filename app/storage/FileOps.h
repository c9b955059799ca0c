#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace covenly {

// The few file operations the document store and the writer of user files (storage/FileWrite.h) perform,
// in one place, so that a test can make any of them fail the way a real device does (short writes, a full
// disk, a failing rename). The store's operations throw StoreError on failure; paths are absolute.
class FileOps {
public:
    // What a path names, without following a symbolic link.
    enum class EntryType {
        Missing,
        RegularFile,
        SymbolicLink,
        Other, // a folder, a FIFO, a device, a socket
    };

    virtual ~FileOps();

    // Throws when the answer cannot be had.
    virtual EntryType entryType(const QString& path);

    // The length in bytes, or none when there is no such file. Throws when the answer cannot be had.
    virtual std::optional<qint64> fileSize(const QString& path);
    // The whole content.
    virtual QByteArray readAll(const QString& path);
    // Creates or truncates the file, for its owner alone (0600), writes every byte and forces them to the
    // device before returning. Refuses, rather than waits, when the path is a FIFO or a symbolic link.
    virtual void writeSynced(const QString& path, QByteArrayView bytes);
    // Moves `from` over `to`, replacing a file that is there, in one step. `from` may be a folder.
    virtual void rename(const QString& from, const QString& to);
    // Forces the folder's entries (a rename, a removal) to the device.
    virtual void syncFolder(const QString& path);
    // Deletes the file; a file that is not there is not an error.
    virtual void remove(const QString& path);
    // Creates the folder and its missing parents, each for its owner alone (0700), and forces each new
    // folder's entry in its parent to the device, as a rename's is, so a power cut cannot take back a
    // folder a document was then written into.
    virtual void makeFolder(const QString& path);
    // Takes every access but the owner's off what the path names, never through a symbolic link; true
    // when there was any to take. Does nothing where the system has no such modes.
    virtual bool restrictToOwner(const QString& path);

#ifndef Q_OS_WIN
    // The user-file writer's operations. They take the system's own paths (bytes, as a symbolic link holds
    // them) and descriptors, and a failure gives the system's reason in its own words, which the writer
    // passes on. (Windows writes user files through QSaveFile.)

    // What a path names, without following a symbolic link; none when nothing is there.
    virtual Result<std::optional<struct stat>> linkStatus(const QByteArray& path);
    // The text of a symbolic link.
    virtual Result<QByteArray> readLink(const QByteArray& path);
    // Creates "<stem>.<random>.tmp", which no one else has, open for writing: with 0666 less the umask for a
    // new file, or with the mode and (where the user may keep it) the group of the file it will replace.
    struct Temporary {
        int fd = -1;
        QByteArray path;
    };
    virtual Result<Temporary> createTemporary(const QByteArray& stem,
                                              const std::optional<struct stat>& replaced);
    // Writes every byte to the open file.
    virtual Result<void> writeAll(int fd, QByteArrayView bytes);
    // Forces the open file's bytes to the device.
    virtual Result<void> syncFile(int fd);
    // Forces a closed file's bytes to the device. Opened for reading: the file may already have a mode
    // that does not let its owner write.
    virtual Result<void> syncClosedFile(const QByteArray& path);
    virtual Result<void> closeFile(int fd);
    // Moves `from` over `to`, replacing a file that is there, in one step.
    virtual Result<void> renameFile(const QByteArray& from, const QByteArray& to);
    // Deletes a file, for cleaning up: nothing is said when it cannot.
    virtual void discardFile(const QByteArray& path);
    // Makes the renames in the folder durable where the file system can; the renames have happened anyway.
    virtual void syncFolderQuietly(const QByteArray& folder);
#endif
};

// The operations of the platform's file system.
std::shared_ptr<FileOps> systemFileOps();

} // namespace covenly
