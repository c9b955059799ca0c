/*
 * Converts Qt's UTF-16 arguments to UTF-8 standard strings, one for one.
 */
#include "HostArguments.h"

namespace covenly {

std::vector<std::string> toEntryPointArguments(const QStringList& argumentsAfterProgram) {
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(argumentsAfterProgram.size()));
    for (const QString& argument : argumentsAfterProgram) {
        const QByteArray utf8 = argument.toUtf8();
        // Passing the length keeps an embedded null character from cutting the argument short.
        result.emplace_back(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    return result;
}

} // namespace covenly
