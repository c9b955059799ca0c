#include "StartupLogging.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstring>

namespace covenly {
namespace {

// Notices the toolkit prints on an ordinary start, each about a fallback it has already taken: no
// XDG_RUNTIME_DIR (it makes a private folder of its own under the temporary folder), and a platform that
// passes no size hints to a window manager (the offscreen one). They come without a category, and the
// logging rules could only turn off the toolkit's uncategorised messages as a whole, with the ones that
// tell of a real fault; so these are recognised by their text.
constexpr std::array<const char*, 2> kToolkitNotices = {
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "This plugin does not support propagateSizeHints()",
};

QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && context.category && std::strcmp(context.category, "default") == 0) {
        for (const char* notice : kToolkitNotices) {
            if (message.startsWith(QLatin1StringView(notice)))
                return;
        }
    }
    previousHandler(type, context, message);
}

} // namespace

bool verboseRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            return true;
    }
    return false;
}

void setUpLogging(bool verbose) {
    if (verbose) {
        // Everything, the toolkit's notices too; rules from QT_LOGGING_RULES still come after these.
        QLoggingCategory::setFilterRules(QStringLiteral("covenly.*=true"));
        return;
    }
    previousHandler = qInstallMessageHandler(quietHandler);
}

} // namespace covenly
