#pragma once

#include "CliArguments.h"

#include <QString>

#include <optional>

namespace covenly::cli {

// The help of the tool (no command) or of one command, ending in a line break.
QString helpText(std::optional<Command> command);

// The tool's version and the versions of the PDF libraries it runs with, ending in a line break.
QString versionText();

} // namespace covenly::cli
