#pragma once

#include "base/Error.h"
#include "storage/FileOps.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace covenly {

// Which files a dialog lists.
enum class FileType { Any, Media, Image, Video, Audio, Custom };

// One entry of a dialog's filter list: the name shown and the patterns, separated by ";".
struct FileFilter {
    QString displayName;
    QString pattern;

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// What a dialog is asked to show.
struct DialogOptions {
    std::optional<QString> fileName; // the proposed name (save dialog)
    FileType type = FileType::Any;
    std::optional<QStringList> allowedExtensions; // without dots
    bool confirmOverwrite = false;
};

// What a save dialog says: its title and the kinds of file it lists (already looked up).
struct SaveDialogText {
    QString title;
    QList<FileFilter> filters;
};

// A request the dialogs refuse, or a file that could not be written or read. Cancelling is no error.
class FileDialogError : public ErrorOf<FileDialogError> {
public:
    using ErrorOf::ErrorOf;
};

// The filter list for a file type. Throws FileDialogError for Custom without extensions.
QList<FileFilter> fileFilters(FileType type, const std::optional<QStringList>& allowedExtensions);

// Throws FileDialogError when a proposed file name holds a character that file names may not contain.
void checkProposedFileName(const QString& fileName);

// The extension added to a typed name that has none: the first allowed extension, otherwise the
// proposed name's own extension when it has one.
std::optional<QString> defaultExtension(const DialogOptions& options);

// A file the user picked. Its size and bytes are read only when asked for.
class PlatformFile {
public:
    // Throws std::invalid_argument for an empty path.
    explicit PlatformFile(QString path);

    const QString& path() const { return path_; }
    QString name() const; // the last component of the path
    QUrl uri() const;

    // Both run on a worker thread and fail with FileDialogError when the file cannot be read.
    QFuture<qint64> size() const;
    QFuture<QByteArray> readAll() const;

private:
    QString path_;
};

// The platform's dialogs for choosing a file to open and a path to save to. Both operations return at
// once; the window keeps working while a dialog is open. Requests that are refused fail the future with
// FileDialogError before any dialog is shown.
class FileDialogs {
public:
    // Writes saved files through `ops`: the system's unless a test makes the device fail.
    explicit FileDialogs(std::shared_ptr<FileOps> ops = systemFileOps());
    virtual ~FileDialogs();

    // One existing file, or none when the user cancels.
    QFuture<std::optional<PlatformFile>> pickFile(const std::optional<QStringList>& allowedExtensions,
                                                  FileType type);

    // Proposes fileName, asks before replacing a file, and writes all of bytes to the chosen path before
    // the future completes: none when the user cancels, FileDialogError when writing fails. The file is
    // written beside the target and moved over it, so a failed write leaves whatever was there intact.
    QFuture<std::optional<PlatformFile>> saveFile(const QByteArray& bytes, const QString& fileName);
    // The same with the dialog's own title and filter list instead of a generic dialog for any file.
    QFuture<std::optional<PlatformFile>> saveFile(const QByteArray& bytes, const QString& fileName,
                                                  const SaveDialogText& text);

    // The instance every caller uses: the platform's dialogs unless another was installed.
    static FileDialogs& instance();
    // Installs the instance (not owned); nullptr restores the platform's dialogs.
    static void setInstance(FileDialogs* dialogs);

    // The user's choice of a path; none when the dialog was cancelled.
    virtual QFuture<std::optional<QString>> choosePathToOpen(const QString& title,
                                                             const QList<FileFilter>& filters,
                                                             const DialogOptions& options) = 0;
    virtual QFuture<std::optional<QString>>
    choosePathToSave(const QString& title, const QList<FileFilter>& filters, const DialogOptions& options,
                     const std::optional<QString>& defaultExtension) = 0;

private:
    std::shared_ptr<FileOps> ops_;
};

// The folder a dialog opens in: where the user chose a file last in this run, or else the user's
// documents (not the working folder of the process, which for a program started from the desktop is
// wherever it happens to be installed).
QString dialogStartFolder();
// Remembers the folder of a path the user chose, for the next dialog.
void rememberChosenPath(const QString& path);

// Writes bytes to path by the rule for files the user gets (storage/FileWrite.h): through a temporary
// file beside the target, keeping a replaced file's mode and following a symbolic link. Throws
// FileDialogError, naming the reason, when the file could not be written.
void writeFileReplacing(const QString& path, const QByteArray& bytes, FileOps& ops = *systemFileOps());

} // namespace covenly
