#include "CliCommand.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The application object gives the resource tree, the image plug-ins and the cache folder.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("covenly"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const auto invocation = covenly::cli::parseArguments(args);
    if (!invocation) {
        std::fprintf(stderr, "%s\n", covenly::cli::usageText().toUtf8().constData());
        return covenly::cli::Usage;
    }
    return covenly::cli::runInvocation(*invocation);
}
