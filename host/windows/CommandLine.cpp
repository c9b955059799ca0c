/*
 * Takes the process's command line from Windows as UTF-16, splits it and hands back the arguments
 * as UTF-8.
 */
#include "CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace covenly {
namespace {

// The longest command line Windows accepts, in UTF-16 code units.
constexpr size_t kMaxUtf16Length = 32767;

} // namespace

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) {
        result.push_back(Utf16ToUtf8(arguments[i]));
    }
    // CommandLineToArgvW returns the pointers and their texts as one block, so a single LocalFree
    // after the conversions releases them all.
    LocalFree(arguments);
    return result;
}

std::string Utf16ToUtf8(const wchar_t* utf16) {
    if (utf16 == nullptr) {
        return {};
    }
    const int length = static_cast<int>(wcsnlen(utf16, kMaxUtf16Length));
    // The first call only measures. With the length passed explicitly no terminating null is
    // counted, and an empty text measures 0.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, nullptr, 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, utf8.data(), size,
                                            nullptr, nullptr);
    if (written == 0) {
        return {};
    }
    return utf8;
}

} // namespace covenly
