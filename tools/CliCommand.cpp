/*
 * Turns parsed arguments into the work of one command and the exit code of the process. runParsed
 * answers help, version and usage errors itself and hands an Invocation to runInvocation, which
 * picks the runner for its command. A single document is read, checked for refusal, given its
 * fonts, built and written in that order. The first step that fails ends the run with its own
 * code, so output is touched only after all the earlier steps succeed.
 */
#include "CliCommand.h"

#include "CliBatch.h"
#include "CliDiff.h"
#include "CliDocument.h"
#include "CliFiles.h"
#include "CliHelp.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "model/Validation.h"

#include <cstdio>

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int runCheck(const QString& input) {
    std::variant<ContractRecord, Failure> read = readContract(input);
    if (const auto* failure = std::get_if<Failure>(&read))
        return reportFailure(*failure);
    // A problem found here is the result of the check, so it goes to standard output without the
    // "covenly:" prefix. An input that cannot be read is reported on standard error instead.
    if (const std::optional<QString> problem = validateContract(std::get<ContractRecord>(read))) {
        print(stdout, *problem + u'\n');
        return Refused;
    }
    return Ok;
}

int runSample(bool pretty) {
    const Json json = toJson(sampleContract());
    // Pretty text is indented by 2 spaces and keeps non-ASCII characters; invalid UTF-8 is
    // replaced, where the default handler of dump would throw.
    const QByteArray text =
        pretty ? QByteArray::fromStdString(json.dump(2, ' ', false, Json::error_handler_t::replace))
               : compactJsonText(json);
    if (const Result<void> written = writeStandardOutput(text + '\n'); !written)
        return reportFailure(
            {CannotWrite, u"covenly: cannot write standard output: "_s + written.error().message()});
    return Ok;
}

int runSingleDocument(const Invocation& inv) {
    const QString& input = inv.inputs.front();
    const Document document = inv.command == Command::ReviewLog ? Document::ReviewLog : Document::Agreement;
    std::variant<ContractRecord, Failure> read = readContract(input);
    if (const auto* failure = std::get_if<Failure>(&read))
        return reportFailure(*failure);
    const ContractRecord& record = std::get<ContractRecord>(read);
    // Checked before the fonts are loaded, so a refused contract does not pay for them.
    if (const std::optional<Failure> refused = refusal(record, document, inv.draft, input))
        return reportFailure(*refused);

    const std::variant<PdfFontSet, Failure> fonts = documentFonts();
    if (const auto* failure = std::get_if<Failure>(&fonts))
        return reportFailure(*failure);
    std::variant<QByteArray, Failure> pdf =
        buildDocument(record, document, std::get<PdfFontSet>(fonts), input);
    if (const auto* failure = std::get_if<Failure>(&pdf))
        return reportFailure(*failure);
    if (const std::optional<Failure> failure = writeDocument(inv.output, std::get<QByteArray>(pdf)))
        return reportFailure(*failure);
    return Ok;
}

} // namespace

int runInvocation(const Invocation& inv) {
    switch (inv.command) {
    case Command::Check:
        return runCheck(inv.inputs.front());
    case Command::Sample:
        return runSample(inv.pretty);
    case Command::Diff:
        return runDiff(inv);
    case Command::Pdf:
    case Command::ReviewLog:
        return inv.isBatch() ? runBatch(inv) : runSingleDocument(inv);
    }
    // Reached only when the command matches none of the cases above.
    return Usage;
}

int runParsed(const ParsedArguments& parsed) {
    if (const auto* help = std::get_if<HelpRequest>(&parsed)) {
        print(stdout, helpText(help->command));
        return Ok;
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        print(stdout, versionText());
        return Ok;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        // The hint names the command when it is known: if commandName gives "diff", it reads
        // "covenly diff --help", otherwise "covenly --help".
        const QString helpCommand = error->command
                                        ? u"covenly "_s + commandName(*error->command) + u" --help"_s
                                        : u"covenly --help"_s;
        print(stderr, u"covenly: "_s + (error->command ? commandName(*error->command) + u": "_s : QString()) +
                          error->message + u"\nTry '"_s + helpCommand + u"' for more information.\n"_s);
        return Usage;
    }
    return runInvocation(std::get<Invocation>(parsed));
}

} // namespace covenly::cli
