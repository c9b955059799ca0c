#include "CliCommand.h"

#include "model/ContractJson.h"
#include "model/Validation.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfError.h"
#include "pdf/ReviewLogPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

void printLine(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

std::optional<QByteArray> readInput(const QString& input) {
    QFile file;
    bool opened = false;
    if (input == u"-"_s)
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(input);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Writes beside the target and renames over it, so the target is either untouched or complete.
bool writeOutput(const QString& output, const QByteArray& bytes) {
    const QFileInfo target(output);
    if (target.isDir())
        return false;
    QTemporaryFile temp(target.absolutePath() + u'/' + target.fileName() + u".XXXXXX.tmp"_s);
    temp.setAutoRemove(true);
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush())
        return false;
#ifndef Q_OS_WIN
    if (::fsync(temp.handle()) != 0)
        return false;
#endif
    temp.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
    if (ec)
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace

QString usageText() {
    return u"usage: covenly pdf [--draft] INPUT.json -o OUTPUT.pdf\n"
           "       covenly review-log INPUT.json -o OUTPUT.pdf\n"
           "       covenly check INPUT.json"_s;
}

std::optional<Invocation> parseArguments(const QStringList& args) {
    if (args.isEmpty())
        return std::nullopt;
    Invocation inv;
    const QString& name = args.front();
    if (name == u"pdf"_s)
        inv.command = Command::Pdf;
    else if (name == u"review-log"_s)
        inv.command = Command::ReviewLog;
    else if (name == u"check"_s)
        inv.command = Command::Check;
    else
        return std::nullopt;

    bool haveInput = false;
    bool haveOutput = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--draft"_s && inv.command == Command::Pdf && !inv.draft) {
            inv.draft = true;
        } else if (a == u"-o"_s && inv.command != Command::Check && !haveOutput && i + 1 < args.size()) {
            inv.output = args[++i];
            haveOutput = !inv.output.isEmpty();
            if (!haveOutput)
                return std::nullopt;
        } else if ((a == u"-"_s || !a.startsWith(u'-')) && !haveInput && !a.isEmpty()) {
            inv.input = a;
            haveInput = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveInput || (inv.command != Command::Check && !haveOutput))
        return std::nullopt;
    return inv;
}

int runInvocation(const Invocation& inv) {
    const std::optional<QByteArray> bytes = readInput(inv.input);
    if (!bytes) {
        printLine(stderr, u"covenly: cannot read "_s + inv.input);
        return BadInput;
    }
    const std::optional<Json> json = parseJsonText(*bytes);
    if (!json) {
        printLine(stderr, u"covenly: "_s + inv.input + u" is not JSON"_s);
        return BadInput;
    }
    if (!json->is_object()) {
        printLine(stderr, u"covenly: "_s + inv.input + u" is not a JSON object"_s);
        return BadInput;
    }
    const ContractRecord record = fromJson(*json);

    if (inv.command == Command::Check) {
        if (const auto problem = validateContract(record)) {
            printLine(stdout, *problem);
            return Refused;
        }
        return Ok;
    }
    if (inv.command == Command::Pdf && !inv.draft) {
        if (const auto problem = validateContract(record)) {
            printLine(stderr, *problem);
            return Refused;
        }
    }
    if (inv.command == Command::ReviewLog && record.feedback.isEmpty()) {
        printLine(stderr, u"Add feedback items before exporting the review log."_s);
        return Refused;
    }

    QByteArray pdf;
    try {
        const PdfFontSet fonts = loadPdfFonts().result();
        pdf = inv.command == Command::Pdf ? renderContractPdf(record, fonts)
                                          : renderReviewLogPdf(record, fonts);
    } catch (const PdfError& e) {
        printLine(stderr, u"covenly: cannot build the PDF: "_s + e.message());
        return CannotWrite;
    }
    if (!writeOutput(inv.output, pdf)) {
        printLine(stderr, u"covenly: cannot write "_s + inv.output);
        return CannotWrite;
    }
    return Ok;
}

} // namespace covenly::cli
