/*
 * Turns the argument list into one checked Invocation, a help or version request, or the first
 * usage error found. parseArguments settles the command and any help request, then Parser walks
 * the remaining arguments, matching each option against the table of that command. Rules about a
 * single argument are applied during the walk; rules about combinations wait for finish, because
 * options and inputs may come in any order.
 */
#include "CliArguments.h"

#include <array>
#include <span>

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

enum class Option { Draft, Pretty, NameFromNumber, Output, OutputFolder, Jobs, VersionLabel };

struct OptionSpec {
    Option option;
    QStringView shortName; // empty when there is none
    QStringView longName;
    QStringView valueName; // empty for a flag
};

constexpr OptionSpec kDraft{Option::Draft, u"", u"--draft", u""};
constexpr OptionSpec kPretty{Option::Pretty, u"", u"--pretty", u""};
constexpr OptionSpec kNameFromNumber{Option::NameFromNumber, u"", u"--name-from-number", u""};
constexpr OptionSpec kOutput{Option::Output, u"-o", u"--output", u"a file name"};
constexpr OptionSpec kOutputFolder{Option::OutputFolder, u"-d", u"--output-dir", u"a folder"};
constexpr OptionSpec kJobs{Option::Jobs, u"-j", u"--jobs", u"a number"};
constexpr OptionSpec kVersionLabel{Option::VersionLabel, u"", u"--version", u"a version label"};

// These tables decide what each command accepts: an option not listed for the command is reported
// as unknown, even if another command has it.
constexpr std::array kPdfOptions{kDraft, kNameFromNumber, kOutput, kOutputFolder, kJobs};
constexpr std::array kReviewLogOptions{kNameFromNumber, kOutput, kOutputFolder, kJobs};
constexpr std::array kSampleOptions{kPretty};
constexpr std::array kDiffOptions{kVersionLabel, kOutput};

// check takes no options, so it gets an empty span and anything that looks like an option is
// refused.
std::span<const OptionSpec> optionsOf(Command command) {
    switch (command) {
    case Command::Pdf:
        return kPdfOptions;
    case Command::ReviewLog:
        return kReviewLogOptions;
    case Command::Sample:
        return kSampleOptions;
    case Command::Diff:
        return kDiffOptions;
    case Command::Check:
        break;
    }
    return {};
}

// Compares with commandName, so each spelling is kept in one place. A new command must also be
// added to this list to be recognized.
std::optional<Command> commandNamed(const QString& name) {
    for (Command c : {Command::Pdf, Command::ReviewLog, Command::Check, Command::Sample, Command::Diff})
        if (commandName(c) == name)
            return c;
    return std::nullopt;
}

bool isHelp(const QString& arg) {
    return arg == u"--help"_s || arg == u"-h"_s;
}

// An argument that names an option, with the value written into it ("--jobs=4", "-j4"), if any.
struct OptionMatch {
    // Points into the constant tables above, so it stays valid after the span is gone. Null means
    // that nothing matched.
    const OptionSpec* spec = nullptr;
    std::optional<QString> attachedValue;
};

// "--jobs=4" and "-j4" both give "4" as the attached value, while "--jobs" and "-j" give none and
// leave it to the caller to take the next argument. A flag matches only in its exact form, so
// "--draft=yes" is an unknown option.
OptionMatch matchOption(std::span<const OptionSpec> options, const QString& arg) {
    for (const OptionSpec& spec : options) {
        if (arg == spec.longName || (!spec.shortName.isEmpty() && arg == spec.shortName))
            return {&spec, std::nullopt};
        if (spec.valueName.isEmpty())
            continue;
        // Requiring "=" straight after the name keeps "--jobsmore" from matching. "--jobs="
        // attaches an empty value, which is not the same as none: apply rejects it and the next
        // argument is not consumed.
        if (arg.startsWith(spec.longName) && arg.mid(spec.longName.size()).startsWith(u'='))
            return {&spec, arg.mid(spec.longName.size() + 1)};
        // Relies on short names being a dash and one letter.
        if (!spec.shortName.isEmpty() && arg.size() > 2 && arg.startsWith(spec.shortName))
            return {&spec, arg.mid(2)};
    }
    return {};
}

QString displayName(const OptionSpec& spec) {
    return (spec.shortName.isEmpty() ? spec.longName : spec.shortName).toString();
}

// Holds the state of one parse. It is used once: take first, then invocation, which is complete
// only if take returned no error.
class Parser {
public:
    explicit Parser(Command command)
        : command_(command) {
        inv_.command = command;
    }

    std::optional<UsageError> take(const QStringList& args) {
        bool optionsEnded = false;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& arg = args[i];
            // Only the first "--" is a separator; a later one is an input like any other argument.
            if (!optionsEnded && arg == u"--"_s) {
                optionsEnded = true;
                continue;
            }
            // A lone "-" means standard input and not an option. After "--" a name such as
            // "-draft.json" can be given as an input.
            if (optionsEnded || arg == u"-"_s || !arg.startsWith(u'-')) {
                if (auto error = takeInput(arg))
                    return error;
                continue;
            }
            const OptionMatch match = matchOption(optionsOf(command_), arg);
            if (!match.spec)
                return fail(u"unknown option '"_s + arg + u"'"_s);
            std::optional<QString> value = match.attachedValue;
            if (!match.spec->valueName.isEmpty() && !value) {
                if (i + 1 >= args.size())
                    return fail(u"option "_s + displayName(*match.spec) + u" needs "_s +
                                match.spec->valueName.toString());
                // The next argument is taken whatever it looks like, which is what lets "-o -"
                // name standard output. Advancing i keeps it from being read again as an input.
                value = args[++i];
            }
            if (auto error = apply(*match.spec, value.value_or(QString())))
                return error;
        }
        return finish();
    }

    const Invocation& invocation() const { return inv_; }

private:
    UsageError fail(const QString& message) const { return {message, command_}; }

    std::optional<UsageError> takeInput(const QString& arg) {
        if (arg.isEmpty())
            return fail(u"an input file name is empty"_s);
        // Sample takes no input, check one and diff two. The other commands are not limited here,
        // since whether several inputs are allowed depends on -d, which may come later.
        if (command_ == Command::Sample || (command_ == Command::Check && !inv_.inputs.isEmpty()) ||
            (command_ == Command::Diff && inv_.inputs.size() == 2))
            return fail(u"extra argument '"_s + arg + u"'"_s);
        inv_.inputs.append(arg);
        return std::nullopt;
    }

    std::optional<UsageError> apply(const OptionSpec& spec, const QString& value) {
        if (seen_.contains(int(spec.option)))
            return fail(u"option "_s + displayName(spec) + u" is given twice"_s);
        // Also read by finish to tell an option that was given from one left at its default.
        seen_.append(int(spec.option));
        if (!spec.valueName.isEmpty() && value.isEmpty())
            return fail(u"option "_s + displayName(spec) + u" needs "_s + spec.valueName.toString());
        switch (spec.option) {
        case Option::Draft:
            inv_.draft = true;
            break;
        case Option::Pretty:
            inv_.pretty = true;
            break;
        case Option::NameFromNumber:
            inv_.nameFromNumber = true;
            break;
        case Option::Output:
            inv_.output = value;
            break;
        case Option::OutputFolder:
            inv_.outputFolder = value;
            break;
        case Option::VersionLabel:
            inv_.versionLabel = value;
            break;
        case Option::Jobs: {
            bool ok = false;
            // The whole text must be a number, so "4x" and "=4" (from "-j=4") fail through ok, and
            // 0 fails the range check. The 0 in Invocation can therefore only mean that -j was not
            // given.
            const int jobs = value.toInt(&ok);
            if (!ok || jobs < 1 || jobs > kMaxJobs)
                return fail(u"option -j needs a whole number from 1 to "_s + QString::number(kMaxJobs) +
                            u", not '"_s + value + u"'"_s);
            inv_.jobs = jobs;
            break;
        }
        }
        return std::nullopt;
    }

    // The order of the checks decides which message the user sees when several things are wrong: a
    // missing input is reported before a missing output.
    std::optional<UsageError> finish() const {
        if (command_ == Command::Sample)
            return std::nullopt;
        if (inv_.inputs.isEmpty())
            return fail(u"missing input file (INPUT.json, or - for standard input)"_s);
        if (command_ == Command::Check)
            return std::nullopt;
        if (command_ == Command::Diff)
            return finishDiff();
        const bool toFile = seen_.contains(int(Option::Output));
        const bool toFolder = seen_.contains(int(Option::OutputFolder));
        if (toFile && toFolder)
            return fail(u"options -o and -d cannot be used together"_s);
        if (!toFile && !toFolder)
            return fail(u"missing output: give -o OUTPUT.pdf or -d FOLDER"_s);
        // A single output file leaves nothing to share among workers or to name from the contract,
        // so -j and --name-from-number are refused here.
        if (toFile) {
            if (inv_.inputs.size() > 1)
                return fail(u"extra argument '"_s + inv_.inputs[1] +
                            u"': -o takes one input, use -d FOLDER for several"_s);
            if (seen_.contains(int(Option::Jobs)))
                return fail(u"option -j works only with -d"_s);
            if (inv_.nameFromNumber)
                return fail(u"option --name-from-number works only with -d"_s);
        } else if (inv_.inputs.contains(u"-"_s)) {
            return fail(u"standard input (-) cannot be read with -d"_s);
        }
        return std::nullopt;
    }

    // One input is enough when --version supplies the older side. Two inputs may include "-" once,
    // because standard input can be read only once.
    std::optional<UsageError> finishDiff() const {
        if (inv_.inputs.size() == 1 && inv_.versionLabel.isEmpty())
            return fail(
                u"missing NEW.json (or give --version LABEL to compare a version of the file with it)"_s);
        if (inv_.inputs.size() == 2 && inv_.inputs[0] == u"-"_s && inv_.inputs[1] == u"-"_s)
            return fail(u"standard input (-) can be read for one side only"_s);
        return std::nullopt;
    }

    static constexpr int kMaxJobs = 1024;

    Command command_;
    Invocation inv_;
    QList<int> seen_;
};

} // namespace

QString commandName(Command command) {
    switch (command) {
    case Command::Pdf:
        return u"pdf"_s;
    case Command::ReviewLog:
        return u"review-log"_s;
    case Command::Check:
        return u"check"_s;
    case Command::Sample:
        return u"sample"_s;
    case Command::Diff:
        return u"diff"_s;
    }
    return {};
}

ParsedArguments parseArguments(const QStringList& args) {
    if (args.isEmpty())
        return UsageError{u"missing command"_s, std::nullopt};
    // The tool's own --help and --version count only as the first argument. Later on, --version is
    // the diff option that takes a label.
    const QString& first = args.front();
    if (isHelp(first))
        return HelpRequest{};
    if (first == u"--version"_s) {
        if (args.size() > 1)
            return UsageError{u"extra argument '"_s + args[1] + u"'"_s, std::nullopt};
        return VersionRequest{};
    }
    if (first.startsWith(u'-'))
        return UsageError{u"unknown option '"_s + first + u"'"_s, std::nullopt};
    const std::optional<Command> command = commandNamed(first);
    if (!command)
        return UsageError{u"unknown command '"_s + first + u"'"_s, std::nullopt};

    const QStringList rest = args.mid(1);
    // Runs before the real parse, so a request for help wins over any usage error in the same
    // line, and "-o --help" asks for help too. It stops at "--", after which "--help" is an input
    // name.
    for (const QString& arg : rest) {
        if (arg == u"--"_s)
            break;
        if (isHelp(arg))
            return HelpRequest{command};
    }
    Parser parser(*command);
    if (std::optional<UsageError> error = parser.take(rest))
        return *error;
    return parser.invocation();
}

} // namespace covenly::cli
