#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one Qt application for the whole process, a scratch folder instead of the
// user's own data, and a check that ends the run the way a sanitizer would, so the engine keeps the input.

namespace covenly::fuzz {

// Starts the process's one QGuiApplication on the offscreen platform, with HOME and the XDG folders in a
// scratch folder of its own (removed at exit), the product's organisation and application names, and Qt's
// messages silenced (COVENLY_FUZZ_VERBOSE=1 shows them). Safe to call more than once.
void startQt();

// The scratch folder startQt made.
QString scratchFolder();

// The bytes as text: valid UTF-8 as it stands, anything else with its bad sequences replaced.
QString textOf(const uint8_t* data, size_t size);

// Prints what failed and aborts.
[[noreturn]] void fail(const char* file, int line, const char* condition, const QString& detail);

} // namespace covenly::fuzz

#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::covenly::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                                 \
        }                                                                                                    \
    } while (false)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
