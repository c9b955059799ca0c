/*
 * Compares the raw arguments with a few fixed flags and answers the first match through C stdio,
 * so this code needs no Qt application object.
 */
#include "InformationRequest.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace covenly {
namespace {

// Printed with fputs, not as a format string, so a percent sign added here would come out as it
// is.
constexpr const char* kHelp = "Usage: mailsift [--verbose | --help | --version]\n"
                              "\n"
                              "Covenly: write agreements with your clients and export them as PDF.\n"
                              "Started without options, it opens the editor window. Your work is saved in\n"
                              "the data folder ~/.local/share/Brindle/Mailsift/covenly as you type.\n"
                              "\n"
                              "Options:\n"
                              "  --verbose      also print diagnostic messages on standard error\n"
                              "                 (QT_LOGGING_RULES turns them on by category)\n"
                              "  -h, --help     show this help and exit\n"
                              "  --version      show the version and exit\n"
                              "\n"
                              "The command-line tool covenly builds the same PDFs without the window;\n"
                              "see covenly --help.\n";

} // namespace

std::optional<int> answerInformationRequest(int argc, char** argv) {
    // Argument order decides: "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // qVersion() gives the Qt library loaded at run time, which can differ from the one
            // compiled against.
            std::printf("mailsift (Covenly) %s\nQt %s\n", COVENLY_VERSION, qVersion());
            return 0;
        }
    }
    // Other arguments, --verbose among them, end here without a message; an empty result differs
    // from 0, which is a successful exit.
    return std::nullopt;
}

} // namespace covenly
