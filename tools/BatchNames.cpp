#include "BatchNames.h"

#include "base/NativePath.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace covenly::cli {

using namespace Qt::StringLiterals;

BatchNames::BatchNames(QString folder)
    : folder_(std::move(folder)) {}

Result<bool> BatchNames::isFree(const QString& fileName) const {
    if (claimed_.contains(fileName))
        return false;
    // Any entry counts, a dangling link or a folder too: the batch writes only into free names. A name
    // the system cannot even look up is no free name either, and no other name of its kind will be.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(nativePath(QDir(folder_).filePath(fileName)), ec);
    if (status.type() == std::filesystem::file_type::none)
        return Error(QString::fromStdString(ec.message()));
    return status.type() == std::filesystem::file_type::not_found;
}

Result<QString> BatchNames::claim(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    QString chosen = fileName;
    for (int n = 2;; ++n) {
        Result<bool> free = isFree(chosen);
        if (!free)
            return Error(QDir(folder_).filePath(chosen) + u": "_s + free.error().message());
        if (free.value())
            break;
        chosen = stem + u'-' + QString::number(n) + extension;
    }
    claimed_.insert(chosen);
    return QDir(folder_).filePath(chosen);
}

QString outputNameOfInput(const QString& input) {
    const QFileInfo info(input);
    QString stem = info.completeBaseName();
    if (stem.isEmpty()) // ".json": the name is all extension
        stem = info.fileName();
    return stem + u".pdf"_s;
}

} // namespace covenly::cli
