#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

namespace covenly {

// A Qt path as the file system's own form: UTF-16 on Windows, the local 8-bit encoding QFile uses
// elsewhere, so std::filesystem reaches the same file Qt does for any name.
inline std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace covenly
