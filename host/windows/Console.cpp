#include "Console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace covenly {
namespace {

// A GUI program that attaches to its parent's console still has no usable standard streams; point those
// that lead nowhere at the console. A stream that was redirected by the caller (a file, a pipe) is kept.
void PointUnsetStreamsAtConsole() {
    FILE* reopened = nullptr;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        freopen_s(&reopened, "CONOUT$", "w", stdout);
    }
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) {
        freopen_s(&reopened, "CONOUT$", "w", stderr);
    }
    std::ios::sync_with_stdio();
}

} // namespace

void PrepareDiagnosticsConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        PointUnsetStreamsAtConsole();
        return;
    }
    if (IsDebuggerPresent()) {
        OpenDebugConsole();
    }
}

void OpenDebugConsole() {
    if (!AllocConsole()) {
        return;
    }
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
}

} // namespace covenly
