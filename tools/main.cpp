#include "CliArguments.h"
#include "CliCommand.h"
#include "CliDocument.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char** argv) {
    // The application object gives the resource tree, the image plug-ins and the cache folder.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("covenly"));
    // The tool prints every failure itself, with the input it belongs to; the library's log lines would
    // only repeat them. QT_LOGGING_RULES still turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("covenly.*.warning=false"));
    // A script without a font is no failure, but the user learns of it: the document shows U+FFFD marks.
    covenly::cli::warnOfMissingFonts(covenly::cli::printError);

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return covenly::cli::runParsed(covenly::cli::parseArguments(args));
}
