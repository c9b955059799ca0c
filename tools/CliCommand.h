#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace covenly::cli {

// Exit codes of the tool.
enum Exit { Ok = 0, Refused = 1, Usage = 2, BadInput = 3, CannotWrite = 4 };

enum class Command { Pdf, ReviewLog, Check };

struct Invocation {
    Command command = Command::Check;
    bool draft = false;
    QString input;  // "-" is standard input
    QString output; // empty for check
};

// None when the arguments (without the program name) do not form one of the commands.
std::optional<Invocation> parseArguments(const QStringList& args);

QString usageText();

// Runs the command; messages go to standard output and standard error.
int runInvocation(const Invocation& invocation);

} // namespace covenly::cli
