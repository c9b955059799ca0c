/*
 * Supplies the help and version texts as strings and leaves the printing to the caller. Passages
 * that several texts need are kept once as constants and joined into the general help and into the
 * help of the two PDF commands. The other commands have texts of their own, because their options
 * and exit codes differ. The texts restate behaviour that is implemented elsewhere, such as exit
 * codes and output naming, so a change there has to be carried over here by hand.
 */
#include "CliHelp.h"

#include "pdf/PdfOutput.h"

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

// These numbers must agree with the Exit enum. The last line leaves out 2 because wrong arguments
// are reported before any input is handled. Like the other constants here, this is a QString built
// at program start, so helpText must not be called from the static initialisers of another file.
const QString kExitCodes = uR"(Exit codes:
  0  done
  1  refused: the contract is invalid (pdf without --draft), or it has no
     feedback (review-log); the reason is printed
  2  wrong arguments
  3  an input could not be read, or it is not a JSON object
  4  a PDF could not be built or written
With several inputs the code is the highest one met (4 over 3 over 1 over 0).
)"_s;

// Shared by the general help and the help of both PDF commands, so the wording has to hold for
// agreements and review logs alike. It ends with a line break, and the callers add one more to
// leave a blank line before the exit codes.
const QString kBatchNote = uR"(With -d every input gives FOLDER/NAME.pdf, where NAME is the input's file name
without its extension, or with --name-from-number the name the export would
suggest (from the contract number, else the title). A name already in the
folder, or taken by an earlier input, gets "-2", "-3", ... instead of being
replaced. An input that is refused or cannot be read is reported and the
others go on. The folder is created when it is missing.
)"_s;

// The options that pdf and review-log share.
const QString kDocumentOptions = uR"(  -o, --output FILE      write the PDF to FILE; - for standard output
  -d, --output-dir DIR   write one PDF per input into DIR
  -j, --jobs N           with -d, build N documents at once (default: one per
                         processor core)
      --name-from-number with -d, name each PDF after the contract number
)"_s;

// The text is a raw string, so its spaces and line breaks are printed just as they are typed, and
// indenting it to match the code would shift the output. It is cut in two around kDocumentOptions,
// which ends with a line break, so that --draft continues the same option list.
QString toolHelp() {
    return uR"(Usage: covenly pdf [--draft] INPUT.json -o OUTPUT.pdf
       covenly pdf [--draft] [--name-from-number] [-j N] INPUT.json... -d FOLDER
       covenly review-log INPUT.json -o OUTPUT.pdf
       covenly review-log [--name-from-number] [-j N] INPUT.json... -d FOLDER
       covenly check INPUT.json
       covenly sample [--pretty]
       covenly diff [--version LABEL] OLD.json [NEW.json] [-o CHANGES.pdf]
Builds the agreement and review log PDFs of contracts written as JSON, and
checks them, without the window.

Commands:
  pdf         the agreement PDF; refused while the contract is invalid
  review-log  the review log PDF; refused while there is no feedback
  check       print the contract's first validation problem, if any
  sample      print the sample contract as JSON, a start for your own
  diff        print what changed between two contracts, or write it as a PDF

Options:
)"_s + kDocumentOptions +
           uR"(      --draft            pdf: build even when the contract is invalid
      --pretty           sample: indented JSON instead of one line
      --version LABEL    diff: take the older side from that saved version
  -h, --help             print this help (or a command's) and exit
      --version          print the version and the PDF libraries' and exit

INPUT.json may be - for standard input (not with -d).
)"_s + u'\n' +
           kBatchNote + u'\n' + kExitCodes + u"\nRun 'covenly COMMAND --help' for one command.\n"_s;
}

// One function serves both commands, since they differ only in their name, their description and
// the --draft option. Each place that mentions --draft tests the same flag, which keeps the option
// out of the review log's help.
QString documentHelp(Command command) {
    const bool pdf = command == Command::Pdf;
    const QString name = commandName(command);
    // For a command NAME other than pdf, the first line reads "Usage: covenly NAME INPUT.json -o
    // OUTPUT.pdf"; for pdf, " [--draft]" follows the name. The seven spaces that open the second
    // line are as wide as "Usage: ", so the two forms line up.
    QString text = u"Usage: covenly "_s + name + (pdf ? u" [--draft]"_s : QString()) +
                   u" INPUT.json -o OUTPUT.pdf\n       covenly "_s + name +
                   (pdf ? u" [--draft]"_s : QString()) +
                   u" [--name-from-number] [-j N] INPUT.json... -d FOLDER\n"_s;
    text += pdf ? u"Builds the agreement PDF of each contract. A contract that fails its validation\n"
                  "is refused with its first problem, unless --draft is given.\n"_s
                : u"Builds the review log PDF of each contract: its feedback items and saved\n"
                  "versions. A contract without feedback items is refused.\n"_s;
    // The shared options come first, then --draft for pdf alone, then --help, with the
    // descriptions starting in the same column throughout.
    text += u"\nOptions:\n"_s + kDocumentOptions;
    if (pdf)
        text += u"      --draft            build even when the contract is invalid\n"_s;
    text += u"  -h, --help             print this help and exit\n\n"
            "INPUT.json may be - for standard input (not with -d). The PDF is written\n"
            "beside its target and renamed over it, so a target is whole or untouched.\n\n"_s;
    return text + kBatchNote + u'\n' + kExitCodes;
}

} // namespace

// Without a command the general help is returned. This is also the case when the arguments asked
// for help before naming one.
QString helpText(std::optional<Command> command) {
    if (!command)
        return toolHelp();
    switch (*command) {
    case Command::Pdf:
    case Command::ReviewLog:
        return documentHelp(*command);
    // The shared exit codes are not used here: for this command 1 means that a problem was found
    // and printed, and as no PDF is written, 4 is not listed.
    case Command::Check:
        return uR"(Usage: covenly check INPUT.json
Prints the first validation problem of the contract on standard output, the
same one-line message the editor shows, or nothing when it passes.
INPUT.json may be - for standard input.

Options:
  -h, --help  print this help and exit

Exit codes:
  0  the contract passes
  1  the contract has a problem (printed)
  2  wrong arguments
  3  the input could not be read, or it is not a JSON object
)"_s;
    // Code 1 means that the two differ, as runDiff returns it, and 3 also covers a version label
    // that the first file does not have. The notation described here is the one that marked()
    // produces in the text report.
    case Command::Diff:
        return uR"(Usage: covenly diff OLD.json NEW.json [-o CHANGES.pdf]
       covenly diff --version LABEL CONTRACT.json [-o CHANGES.pdf]
       covenly diff --version LABEL OLD.json NEW.json [-o CHANGES.pdf]
Prints what changed from the older contract to the newer one: every field,
every section (added, removed, moved or changed, matched by heading and then
by likeness of text) and every feedback item, with the changed words marked
as [-deleted-] and {+inserted+}. Differences of white space alone do not
count. With -o the changes are written as a PDF instead.

Options:
      --version LABEL    the older side is the saved version LABEL (as in
                         "Version 2") of the first file; with one file it is
                         compared with that file's working draft
  -o, --output FILE      write the changes PDF to FILE; - for standard output
  -h, --help             print this help and exit

One of the files may be - for standard input.

Exit codes:
  0  the two are the same
  1  they differ
  2  wrong arguments
  3  an input could not be read, is not a JSON object, or has no such version
  4  the PDF could not be built or written
)"_s;
    // This command reads no input, so the codes for a refused contract and for unreadable input
    // are absent from its list.
    case Command::Sample:
        return uR"(Usage: covenly sample [--pretty]
Prints the sample contract as JSON on standard output, dated today, as a start
for your own:  covenly sample > c.json && covenly pdf c.json -o c.pdf

Options:
      --pretty  indented JSON instead of one line
  -h, --help    print this help and exit

Exit codes:
  0  done
  2  wrong arguments
  4  standard output could not be written
)"_s;
    }
    // Reached only by a command value that the switch does not name; the general help is a usable
    // answer even then.
    return toolHelp();
}

QString versionText() {
    // COVENLY_VERSION must be defined as a plain string literal. The compiler joins it with its
    // neighbours into one literal, to which the u prefix and the _s suffix then apply as a whole.
    return u"covenly " COVENLY_VERSION "\n"_s + writerIdentification() + u'\n';
}

} // namespace covenly::cli
