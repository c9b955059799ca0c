#pragma once

#include "CliArguments.h"

namespace covenly::cli {

// Builds one PDF per input into the invocation's output folder, on several threads. Every failure is
// reported on standard error with its input's name and the rest go on; returns the highest exit code met.
int runBatch(const Invocation& invocation);

} // namespace covenly::cli
