// The version comparison on two arbitrary texts (the input split at its first line feed): it never
// crashes, a version is never newer than itself, and two versions are never each newer than the other.

#include "FuzzSupport.h"

#include "update/VersionCompare.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    const qsizetype split = text.indexOf(u'\n');
    const QString published = split < 0 ? text : text.left(split);
    const QString running = split < 0 ? QStringLiteral("1.0.4") : text.mid(split + 1);

    const bool newer = isNewerVersion(published, running);
    const bool older = isNewerVersion(running, published);
    FUZZ_CHECK(!(newer && older), published + u" | "_s + running);
    FUZZ_CHECK(!isNewerVersion(published, published), published);
    // The update check compares the trimmed answer with the running version.
    (void)isNewerVersion(published.trimmed(), QStringLiteral("1.0.4"));
    return 0;
}
