#pragma once

namespace covenly {

// Started from a command prompt, diagnostics go to that prompt's console. Started otherwise under a
// debugger, the program opens a console of its own (OpenDebugConsole). Otherwise it runs without one.
void PrepareDiagnosticsConsole();

// Creates a console for the process and points standard output and standard error at it.
void OpenDebugConsole();

} // namespace covenly
