/*
 * Loads the fonts for the PDFs and passes on which scripts had no font. Loading runs on the
 * calling thread but answers with a future, so a PdfError reaches the caller as a failed future,
 * not as an exception. Reporting sends one message per newly missing script to the installed
 * reporter, or to the log when there is none; a mutex guards the reporter that both functions
 * share.
 */
#include "pdf/PdfFontSet.h"

#include "base/Futures.h"
#include "fonts/FallbackFonts.h"
#include "pdf/PdfError.h"
#include "pdf/PdfLog.h"

#include <QFile>

#include <mutex>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

std::mutex reporterMutex;
std::function<void(const QString&)> missingFontReporter;

QByteArray readFont(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(u"cannot read "_s + path);
    QByteArray bytes = file.readAll();
    // readAll() also returns nothing when reading fails, so this catches that as well as an empty
    // file.
    if (bytes.isEmpty())
        throw PdfError(u"empty font "_s + path);
    return bytes;
}

} // namespace

QFuture<PdfFontSet> loadPdfFonts() {
    // Four small files from the compiled-in resource: reading them is quicker than a thread hop.
    try {
        PdfFontSet set;
        set.regular = readFont(u":/assets/fonts/PublicSans-Regular.ttf"_s);
        set.semiBold = readFont(u":/assets/fonts/PublicSans-SemiBold.ttf"_s);
        set.bold = readFont(u":/assets/fonts/PublicSans-Bold.ttf"_s);
        set.extraBold = readFont(u":/assets/fonts/PublicSans-ExtraBold.ttf"_s);
        return readyFuture(std::move(set));
    } catch (const PdfError& e) {
        return failedFuture<PdfFontSet>(e);
    }
}

void reportMissingFonts() {
    const QStringList scripts = takeNewlyMissingScripts();
    if (scripts.isEmpty())
        return;
    // Held while the reporter runs, so a reporter must not call setMissingFontReporter() itself:
    // the mutex is not recursive.
    std::lock_guard lock(reporterMutex);
    for (const QString& script : scripts) {
        const QString message = u"no installed font has "_s + script + u" letters; they print as U+FFFD"_s;
        if (missingFontReporter)
            missingFontReporter(message);
        else
            qCWarning(lcPdf).noquote() << message;
    }
}

void setMissingFontReporter(std::function<void(const QString& message)> reporter) {
    std::lock_guard lock(reporterMutex);
    missingFontReporter = std::move(reporter);
}

} // namespace covenly
