#pragma once

namespace covenly {

// True when the command line asks for the program's diagnostic messages (`mailsift --verbose`).
bool verboseRequested(int argc, char** argv);

// What reaches standard error: by default only what asks the user to act. The program's own diagnostic
// messages (info and debug) are below the level their categories print, and QT_LOGGING_RULES turns them
// on; `verbose` turns every covenly category on and lets the toolkit's notices of an ordinary start
// through. Called before the application object exists, so the toolkit's start-up follows it too.
void setUpLogging(bool verbose);

} // namespace covenly
