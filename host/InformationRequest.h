#pragma once

#include <optional>

namespace covenly {

// `mailsift --help` (or -h) and `mailsift --version` print on standard output and end the program
// before any window exists. Gives the exit code for such a request, none for an ordinary start.
std::optional<int> answerInformationRequest(int argc, char** argv);

} // namespace covenly
