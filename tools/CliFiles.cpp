/*
 * Moves whole byte arrays between the tool and files or standard streams, giving each failure as
 * an Error with a readable reason. Only readInput and displayName treat "-" specially; for output
 * the caller chooses the function.
 */
#include "CliFiles.h"

#include "storage/FileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

Error systemError(int error) {
    return Error(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString displayName(const QString& input) {
    return input == u"-"_s ? u"standard input"_s : input;
}

Result<QByteArray> readInput(const QString& input) {
    QFile file;
    bool opened = false;
    if (input == u"-"_s) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        if (QFileInfo(input).isDir())
            return systemError(EISDIR);
        file.setFileName(input);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        return Error(file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns the bytes it got even when it fails, so without this check a partly read
    // file would pass as complete.
    if (file.error() != QFileDevice::NoError)
        return Error(file.errorString());
    return bytes;
}

Result<void> writeFileWhole(const QString& path, const QByteArray& bytes) {
    // The rule for files the user gets, shared with the program's export: modes, links, non-files.
    return writeUserFile(path, bytes);
}

Result<void> writeStandardOutput(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    // In text mode Windows would write each line feed as two bytes and damage a PDF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    errno = 0;
    // Buffered bytes may fail only when flushed, so both calls are checked.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        return systemError(errno ? errno : EIO);
    return {};
}

} // namespace covenly::cli
