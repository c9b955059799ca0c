#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace covenly::cli {

struct ReadResult {
    std::optional<QByteArray> bytes;
    QString reason; // the system's reason when bytes is none
};

// The whole file, or standard input for "-".
ReadResult readInput(const QString& input);

// Writes beside the target and renames over it, so the target is either untouched or complete. None on
// success, else the reason.
std::optional<QString> writeFileWhole(const QString& path, const QByteArray& bytes);

// Writes the bytes to standard output unchanged. None on success, else the reason.
std::optional<QString> writeStandardOutput(const QByteArray& bytes);

// The name an input has in messages.
QString displayName(const QString& input);

} // namespace covenly::cli
