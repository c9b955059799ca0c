/*
 * Sets up the process that fuzz targets run in and ends it when a check fails. startQt makes the
 * scratch folder and sets the environment first, then installs the message handler and creates the
 * application last, because Qt reads the environment as it starts. The folder's path is kept in
 * g_scratch, which is empty until then.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace covenly::fuzz {
namespace {

std::string g_scratch;

void removeScratch() {
    if (!g_scratch.empty()) {
        // The error_code overload reports a failed removal without throwing, which at exit would
        // end the process abnormally.
        std::error_code ignored;
        std::filesystem::remove_all(g_scratch, ignored);
    }
}

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

void makeScratch() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/covenly-fuzz.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_scratch = pattern;
    // Registered after g_scratch was constructed, so it runs before that string is destroyed.
    std::atexit(removeScratch);
    const auto sub = [](const char* name) {
        const std::string path = g_scratch + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    };
    ::setenv("HOME", sub("home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", sub("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", sub("config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", sub("cache").c_str(), 1);
    const std::string runtime = sub("runtime");
    // Qt expects the runtime folder to be accessible to its owner alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

void startQt() {
    if (QCoreApplication::instance()) {
        return;
    }
    makeScratch();
    const char* verbose = std::getenv("COVENLY_FUZZ_VERBOSE");
    if (!verbose || std::string(verbose) != "1") {
        qInstallMessageHandler(quietHandler);
    }
    // QGuiApplication keeps using argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "covenly-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone, and the engine ends the process
    // from inside a run anyway. Reachable from this static, so it is no leak.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
}

QString scratchFolder() {
    return QString::fromStdString(g_scratch);
}

QString textOf(const uint8_t* data, size_t size) {
    // The size is passed explicitly, so zero bytes in the input do not end the text.
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void fail(const char* file, int line, const char* condition, const QString& detail) {
    std::fprintf(stderr, "\n==FUZZ CHECK FAILED== %s:%d: %s\n  %s\n", file, line, condition,
                 detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace covenly::fuzz
