#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace covenly::cli {

// Exit codes of the tool, from the mildest failure to the worst: a batch exits with the highest it met.
enum Exit { Ok = 0, Refused = 1, Usage = 2, BadInput = 3, CannotWrite = 4 };

// Why one input gave no document: the exit code and the whole message, "covenly:" prefix included.
struct Failure {
    int code = Ok;
    QString message;
};

enum class Document { Agreement, ReviewLog };

// Reads and parses the input. Thread-safe. Each part of the input that the record does not keep because
// it is over a limit gives a message ("covenly: c.json: 80 sections: only the first 40 are kept"), added
// to `leftOut`, or printed on standard error at once when there is no list.
std::variant<ContractRecord, Failure> readContract(const QString& input, QStringList* leftOut = nullptr);

// The check that may refuse the document: validation for the agreement (skipped for a draft), feedback
// for the review log. `input` names the file in the message. Thread-safe.
std::optional<Failure> refusal(const ContractRecord& record, Document document, bool draft,
                               const QString& input);

// The complete PDF. Thread-safe; each thread keeps its own text shaping caches.
std::variant<QByteArray, Failure> buildDocument(const ContractRecord& record, Document document,
                                                const PdfFontSet& fonts, const QString& input);

// The fonts the documents are set in, or why they could not be read. Called on the main thread before the
// first document: it also makes the documents' font configuration the process's own.
std::variant<PdfFontSet, Failure> documentFonts();

// Puts one finished document in place: written whole to `output`, or to standard output for "-".
std::optional<Failure> writeDocument(const QString& output, const QByteArray& bytes);

// Prints one line on standard error.
void printError(const QString& line);

// Sends the warning of each script a document cannot print for want of a font ("covenly: warning: no
// installed font has Tamil letters; …") to `print`, once per run.
void warnOfMissingFonts(std::function<void(const QString& line)> print);

// Prints the failure's message on standard error and gives its exit code.
int reportFailure(const Failure& failure);

// The name the export would suggest for the document.
QString suggestedFileName(const ContractRecord& record, Document document);

} // namespace covenly::cli
