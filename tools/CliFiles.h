#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace covenly::cli {

// Each fails with the system's reason.

// The whole file, or standard input for "-".
Result<QByteArray> readInput(const QString& input);

// Writes beside the target and renames over it, so the target is either untouched or complete.
Result<void> writeFileWhole(const QString& path, const QByteArray& bytes);

// Writes the bytes to standard output unchanged.
Result<void> writeStandardOutput(const QByteArray& bytes);

// The name an input has in messages.
QString displayName(const QString& input);

} // namespace covenly::cli
