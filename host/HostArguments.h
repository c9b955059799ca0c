#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace covenly {

// The command-line arguments after the program path, in order, each in UTF-8, as the application's
// entry point takes them.
std::vector<std::string> toEntryPointArguments(const QStringList& argumentsAfterProgram);

} // namespace covenly
