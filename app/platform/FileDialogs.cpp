/*
 * Runs the steps around a file dialog, while subclasses show the dialog itself through
 * choosePathToOpen() and choosePathToSave(). pickFile() and saveFile() check their input, pass on
 * filters and options, and turn the chosen path into a PlatformFile; an empty result means that
 * nothing was chosen. Reading and writing run on QtConcurrent's thread pool, and their errors
 * reach the caller through the future. The folder of the last choice is shared by the whole
 * process and decides where dialogs start.
 */
#include "platform/FileDialogs.h"

#include "base/Futures.h"
#include "storage/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The documentation of the naming rule the reserved characters come from.
constexpr auto kFileNamingHelp =
    "https://learn.microsoft.com/windows/win32/fileio/naming-a-file#naming-conventions";

// The separator has to bring the "*." of each further extension: "pdf" and "txt" joined with ";*."
// give "*.pdf;*.txt".
QString joined(const QStringList& extensions, const QString& separator) {
    return u"*."_s + extensions.join(separator);
}

} // namespace

// Each filter pairs a label with its patterns, separated by semicolons, which portalFilters()
// splits again. The allowed extensions count for Custom alone, which throws without them; the
// other types ignore them.
QList<FileFilter> fileFilters(FileType type, const std::optional<QStringList>& allowedExtensions) {
    switch (type) {
    case FileType::Any:
        return {{u"All Files (*.*)"_s, u"*.*"_s}};
    case FileType::Media:
        return {
            {u"Images and videos"_s,
             u"*.avi;*.bmp;*.flv;*.gif;*.jpeg;*.jpg;*.mkv;*.mov;*.mp4;*.mpeg;*.png;*.webm;*.webp;*.wmv"_s}};
    case FileType::Image:
        return {{u"Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)"_s,
                 u"*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.webp"_s}};
    case FileType::Video:
        return {{u"Videos (*.avi,*.flv,*.mkv,*.mov,*.mp4,*.mpeg,*.webm,*.wmv)"_s,
                 u"*.avi;*.flv;*.mkv;*.mov;*.mp4;*.mpeg;*.webm;*.wmv"_s}};
    case FileType::Audio:
        return {
            {u"Audio (*.aac,*.midi,*.mp3,*.ogg,*.wav,*.m4a)"_s, u"*.aac;*.midi;*.mp3;*.ogg;*.wav;*.m4a"_s}};
    case FileType::Custom:
        break;
    }
    if (!allowedExtensions || allowedExtensions->isEmpty()) {
        throw FileDialogError(
            u"If type is set to FileType.custom, allowedExtensions cannot be null or empty."_s);
    }
    return {
        {u"Files ("_s + joined(*allowedExtensions, u",*."_s) + u")"_s, joined(*allowedExtensions, u";*."_s)}};
}

// Both slashes are among the reserved characters, so a proposed name cannot carry a folder. An
// empty name passes.
void checkProposedFileName(const QString& fileName) {
    static const QString reserved = u"<>:/\\|?*\""_s;
    for (QChar c : fileName) {
        if (reserved.contains(c)) {
            throw FileDialogError(u"Reserved characters may not be used in file names. See: "_s +
                                  QString::fromLatin1(kFileNamingHelp));
        }
    }
}

// The first allowed extension wins over the one in the file name.
std::optional<QString> defaultExtension(const DialogOptions& options) {
    if (options.allowedExtensions && !options.allowedExtensions->isEmpty()) {
        return options.allowedExtensions->first();
    }
    if (options.fileName) {
        // The extension counts from the last dot and includes it: "a.pdf" gives "pdf", "a." gives none.
        const qsizetype dot = options.fileName->lastIndexOf(u'.');
        // A dot in first place marks a hidden file, not an extension, so ".profile" gives none. At
        // least one character must follow the dot: "a.pdf" has 5 - 1 = 4 and passes, "a." has 2 -
        // 1 = 1 and does not.
        if (dot > 0 && options.fileName->size() - dot >= 2) {
            return options.fileName->mid(dot + 1);
        }
    }
    return std::nullopt;
}

namespace {
// Empty until a path is remembered, and kept only while the program runs. It has no lock.
QString& lastChosenFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString dialogStartFolder() {
    // Checked on each call, since the folder may have been deleted or unmounted since it was
    // chosen.
    if (!lastChosenFolder().isEmpty() && QFileInfo(lastChosenFolder()).isDir()) {
        return lastChosenFolder();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberChosenPath(const QString& path) {
    lastChosenFolder() = QFileInfo(path).absolutePath();
}

// Turns the error result into an exception, which is how a task started by saveFile() hands a
// failure to its future.
void writeFileReplacing(const QString& path, const QByteArray& bytes, FileOps& ops) {
    if (const Result<void> written = writeUserFile(path, bytes, ops); !written) {
        throw FileDialogError(u"Could not write "_s + path + u": "_s + written.error().message());
    }
}

PlatformFile::PlatformFile(QString path)
    : path_(std::move(path)) {
    // Tests the member, because the parameter has already been moved from.
    if (path_.isEmpty()) {
        throw std::invalid_argument("path cannot be empty when creating PlatformFile");
    }
}

QString PlatformFile::name() const {
    return QFileInfo(path_).fileName();
}

QUrl PlatformFile::uri() const {
    return QUrl::fromLocalFile(path_);
}

QFuture<qint64> PlatformFile::size() const {
    // The task holds its own copy of the path, so this object may be gone before it runs.
    return QtConcurrent::run([path = path_] {
        QFileInfo info(path);
        // A folder is refused like a missing file, as its size would say nothing about content.
        if (!info.exists() || !info.isFile()) {
            throw FileDialogError(u"Could not read "_s + path);
        }
        return info.size();
    });
}

QFuture<QByteArray> PlatformFile::readAll() const {
    return QtConcurrent::run([path = path_] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw FileDialogError(u"Could not read "_s + path + u": "_s + file.errorString());
        }
        QByteArray bytes = file.readAll();
        // readAll() returns what it got before an error, so without this check a file cut short
        // would pass for a complete one.
        if (file.error() != QFileDevice::NoError) {
            throw FileDialogError(u"Could not read "_s + path + u": "_s + file.errorString());
        }
        return bytes;
    });
}

FileDialogs::FileDialogs(std::shared_ptr<FileOps> ops)
    : ops_(std::move(ops)) {}

FileDialogs::~FileDialogs() = default;

QFuture<std::optional<PlatformFile>>
FileDialogs::pickFile(const std::optional<QStringList>& allowedExtensions, FileType type) {
    const DialogOptions options{std::nullopt, type, allowedExtensions, false};
    QList<FileFilter> filters;
    // A bad filter request comes back as a failed future, so callers find it in the same place as
    // the dialog's own errors.
    try {
        filters = fileFilters(type, allowedExtensions);
    } catch (const FileDialogError& error) {
        return failedFuture<std::optional<PlatformFile>>(error);
    }
    return choosePathToOpen(u"Select File"_s, filters, options)
        .then([](const std::optional<QString>& path) -> std::optional<PlatformFile> {
            if (!path || path->isEmpty()) {
                return std::nullopt;
            }
            return PlatformFile(*path);
        });
}

QFuture<std::optional<PlatformFile>> FileDialogs::saveFile(const QByteArray& bytes, const QString& fileName) {
    return saveFile(bytes, fileName,
                    SaveDialogText{u"Save File"_s, fileFilters(FileType::Any, std::nullopt)});
}

QFuture<std::optional<PlatformFile>> FileDialogs::saveFile(const QByteArray& bytes, const QString& fileName,
                                                           const SaveDialogText& text) {
    // No allowed extensions are set, so the default extension can come only from the file name:
    // "report.pdf" gives "pdf".
    const DialogOptions options{fileName, FileType::Any, std::nullopt, true};
    try {
        checkProposedFileName(fileName);
    } catch (const FileDialogError& error) {
        return failedFuture<std::optional<PlatformFile>>(error);
    }
    return choosePathToSave(text.title, text.filters, options, defaultExtension(options))
        .then([bytes, ops = ops_](const std::optional<QString>& path) {
            if (!path || path->isEmpty()) {
                // Both branches must return the same type of future, so the cancel is wrapped in
                // one that is already finished; unwrap() then flattens the nested futures.
                return readyFuture(std::optional<PlatformFile>());
            }
            // The bytes, the path and a share of the file operations travel with the task, so the
            // write does not need this object any more. The PlatformFile is made only after the
            // write succeeded.
            return QtConcurrent::run([bytes, ops, target = *path] {
                writeFileReplacing(target, bytes, *ops);
                return std::optional<PlatformFile>(PlatformFile(target));
            });
        })
        .unwrap();
}

} // namespace covenly
