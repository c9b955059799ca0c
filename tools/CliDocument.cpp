/*
 * Takes a contract from its input to a finished PDF in steps that callers chain: readContract,
 * refusal, documentFonts, buildDocument and writeDocument. A step that fails hands back a Failure
 * with the exit code and the complete message, and exceptions caught from the PDF code become
 * Failures too. Printing them is left to reportFailure, so a caller can decide when a message
 * appears.
 */
#include "CliDocument.h"

#include "CliFiles.h"

#include "model/ContractJson.h"
#include "model/ReaderLimits.h"
#include "model/Validation.h"
#include "pdf/ContractPdf.h"
#include "pdf/FileNames.h"
#include "pdf/PdfError.h"
#include "pdf/ReviewLogPdf.h"
#include "pdf/layout/FontFiles.h"

#include <QException>

#include <cstdio>

namespace covenly::cli {

using namespace Qt::StringLiterals;

void printError(const QString& line) {
    // The text and its line break go out in one write, so a line printed by another thread cannot
    // come between them.
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// The callback stays with the reporter after this returns, so whatever it refers to must live as
// long as the reporter may use it.
void warnOfMissingFonts(std::function<void(const QString& line)> print) {
    setMissingFontReporter(
        [print = std::move(print)](const QString& message) { print(u"covenly: warning: "_s + message); });
}

std::variant<ContractRecord, Failure> readContract(const QString& input, QStringList* leftOut) {
    const Result<QByteArray> read = readInput(input);
    if (!read)
        return Failure{BadInput,
                       u"covenly: cannot read "_s + displayName(input) + u": "_s + read.error().message()};
    const std::optional<Json> json = parseJsonText(read.value());
    if (!json)
        return Failure{BadInput, u"covenly: "_s + displayName(input) +
                                     u" is not JSON (or not valid UTF-8, or nested too deeply)"_s};
    // Text such as [1] is valid JSON and gets this far, but only an object can hold the fields of
    // a contract.
    if (!json->is_object())
        return Failure{BadInput, u"covenly: "_s + displayName(input) + u" is not a JSON object"_s};
    // Going over a limit is no failure: each message is passed on and the record is still
    // returned. The parsed JSON is examined because the record no longer holds what was left out.
    for (const QString& overLimit : contentOverLimits(*json)) {
        const QString message = u"covenly: "_s + displayName(input) + u": "_s + overLimit;
        if (leftOut != nullptr)
            leftOut->append(message);
        else
            printError(message);
    }
    return fromJson(*json);
}

// A draft agreement is never refused. The review log ignores the draft flag and is refused only
// when the record has no feedback.
std::optional<Failure> refusal(const ContractRecord& record, Document document, bool draft,
                               const QString& input) {
    std::optional<QString> problem;
    if (document == Document::Agreement && !draft)
        problem = validateContract(record);
    else if (document == Document::ReviewLog && record.feedback.isEmpty())
        problem = u"Add feedback items before exporting the review log."_s;
    if (!problem)
        return std::nullopt;
    return Failure{Refused, u"covenly: "_s + displayName(input) + u" refused: "_s + *problem};
}

std::variant<QByteArray, Failure> buildDocument(const ContractRecord& record, Document document,
                                                const PdfFontSet& fonts, const QString& input) {
    // PdfError comes first for the message it carries as a QString. Other standard exceptions,
    // such as running out of memory, give their text in the local 8-bit encoding.
    try {
        return document == Document::Agreement ? renderContractPdf(record, fonts)
                                               : renderReviewLogPdf(record, fonts);
    } catch (const PdfError& e) {
        return Failure{CannotWrite,
                       u"covenly: cannot build the PDF of "_s + displayName(input) + u": "_s + e.message()};
    } catch (const std::exception& e) {
        return Failure{CannotWrite, u"covenly: cannot build the PDF of "_s + displayName(input) + u": "_s +
                                        QString::fromLocal8Bit(e.what())};
    }
}

std::variant<PdfFontSet, Failure> documentFonts() {
#ifndef Q_OS_WIN
    // Nothing else shows text here: the documents' own small font set is all fontconfig needs to load.
    // Made here, before the first document, so that a command that builds none (check, sample) does not
    // look the fallback fonts up.
    static const bool madeDefault = (layout::makePdfFontsProcessDefault(), true);
    // The comma expression gives the static a value to hold, so the call before it runs on the
    // first pass through here and later calls skip it.
    Q_UNUSED(madeDefault);
#endif
    try {
        // result() waits until the fonts are loaded and rethrows an exception raised while
        // loading, which is why it must stay inside the try.
        return loadPdfFonts().result();
    } catch (const QException&) {
        return Failure{CannotWrite, u"covenly: cannot read the PDF fonts built into the program"_s};
    }
}

std::optional<Failure> writeDocument(const QString& output, const QByteArray& bytes) {
    const bool toStandardOutput = output == u"-"_s;
    if (const Result<void> written =
            toStandardOutput ? writeStandardOutput(bytes) : writeFileWhole(output, bytes);
        !written)
        return Failure{CannotWrite, u"covenly: cannot write "_s +
                                        (toStandardOutput ? u"standard output"_s : output) + u": "_s +
                                        written.error().message()};
    return std::nullopt;
}

int reportFailure(const Failure& failure) {
    printError(failure.message);
    return failure.code;
}

QString suggestedFileName(const ContractRecord& record, Document document) {
    return document == Document::Agreement ? contractFileName(record) : reviewLogFileName(record);
}

} // namespace covenly::cli
