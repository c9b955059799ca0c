// Runs a fuzz target's entry point once on every file it is given (folders are read recursively, in name
// order), without a fuzzing engine, so any build (the sanitizer build of scripts/test among them) can
// replay the corpora. A crash or a sanitizer report ends the process; an empty corpus is an error too.

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<char> content((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // A buffer of exactly the input's size, so reading one byte past it is caught.
        const std::unique_ptr<uint8_t[]> data(new uint8_t[content.size() + (content.empty() ? 1 : 0)]);
        std::copy(content.begin(), content.end(), data.get());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), content.size());
        LLVMFuzzerTestOneInput(data.get(), content.size());
    }
    std::printf("replay: %zu inputs, all passed\n", files.size());
    return 0;
}
