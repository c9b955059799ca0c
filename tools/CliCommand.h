#pragma once

#include "CliArguments.h"

namespace covenly::cli {

// Runs the command and returns the exit code; messages go to standard output and standard error.
int runInvocation(const Invocation& invocation);

// Prints the message, or the help or version asked for, and returns the exit code.
int runParsed(const ParsedArguments& parsed);

} // namespace covenly::cli
