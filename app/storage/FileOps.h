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
};

// The operations of the platform's file system.
std::shared_ptr<FileOps> systemFileOps();

} // namespace covenly
