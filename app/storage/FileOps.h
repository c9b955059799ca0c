#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace covenly {

// The few file operations the document store performs, in one place, so that a test can make any of them
// fail the way a real device does (short writes, a full disk, a failing rename). Every operation throws
// StoreError on failure; paths are absolute.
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
    // Creates or truncates the file, writes every byte and forces them to the device before returning.
    // Refuses, rather than waits, when the path is a FIFO or a symbolic link.
    virtual void writeSynced(const QString& path, QByteArrayView bytes);
    // Moves `from` over `to`, replacing a file that is there, in one step. `from` may be a folder.
    virtual void rename(const QString& from, const QString& to);
    // Forces the folder's entries (a rename, a removal) to the device.
    virtual void syncFolder(const QString& path);
    // Deletes the file; a file that is not there is not an error.
    virtual void remove(const QString& path);
    // Creates the folder and its missing parents.
    virtual void makeFolder(const QString& path);
};

// The operations of the platform's file system.
std::shared_ptr<FileOps> systemFileOps();

} // namespace covenly
