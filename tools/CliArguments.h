#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace covenly::cli {

enum class Command { Pdf, ReviewLog, Check, Sample, Diff };

// A command with everything it needs, checked for consistency.
struct Invocation {
    Command command = Command::Check;
    bool draft = false;          // pdf: build even when the contract is invalid
    bool pretty = false;         // sample: indented JSON
    bool nameFromNumber = false; // batch: name each output as the export would
    QString versionLabel;        // diff: the older side is this version of the first input
    QStringList inputs;          // "-" is standard input (single document only)
    QString output;              // -o: one document; "-" is standard output
    QString outputFolder;        // -d: one document per input
    int jobs = 0;                // -j: worker threads; 0 for one per core

    bool isBatch() const { return !outputFolder.isEmpty(); }
};

struct HelpRequest {
    std::optional<Command> command; // none: the tool's own help
};

struct VersionRequest {};

struct UsageError {
    QString message;                // what was wrong, without the "covenly:" prefix
    std::optional<Command> command; // for the hint to that command's help
};

using ParsedArguments = std::variant<Invocation, HelpRequest, VersionRequest, UsageError>;

// The arguments without the program name.
ParsedArguments parseArguments(const QStringList& args);

QString commandName(Command command);

} // namespace covenly::cli
