#pragma once

#include "CliArguments.h"

#include "model/RecordComparison.h"

namespace covenly::cli {

// covenly diff: the changes between two contracts, or between a version inside a contract and another
// contract (or the same contract's working draft), as a text report or with -o as the changes PDF.
// Exits 0 when the two are the same and 1 when they differ, as diff(1) does.
int runDiff(const Invocation& invocation);

// The text report: a title line, the summary and every change, insertions as {+…+} and deletions as [-…-].
QString diffReport(const RecordComparison& comparison, const QString& beforeName, const QString& afterName);

} // namespace covenly::cli
