#pragma once

#include <string>
#include <vector>

namespace covenly {

// The arguments after the program path, in order, each converted with Utf16ToUtf8. A command line that
// cannot be split gives no arguments.
std::vector<std::string> CommandLineArguments();

// UTF-16 to UTF-8. A null pointer, an empty text or a text that is not valid UTF-16 (an unpaired
// surrogate) gives an empty string; input beyond 32767 code units is cut off.
std::string Utf16ToUtf8(const wchar_t* utf16);

} // namespace covenly
