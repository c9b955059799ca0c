#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace covenly {

using RootReady = std::function<void(std::unique_ptr<QWidget> root)>;

// The application's entry point, called once by the host with a QApplication in place. In this order it
// makes the toolkit ready (interface fonts, style and theme, following the system's light or dark
// setting), loads the language and its catalogue, creates the one AppState, starts reading the stored
// work without waiting for it, and builds the application root, which it hands to `ready`. It returns
// at once: the language load finishes on the event loop, and no screen exists before it has.
//
// `arguments` are the host's command-line arguments after the program path, in UTF-8; the application
// does not read them.
void startApplication(const std::vector<std::string>& arguments, RootReady ready);

// The first start-up step on its own: interface fonts, Fusion style and the theme the system asks for,
// switched whenever the system's setting changes. Safe to call more than once.
void prepareToolkit();

// Called once the event loop has ended: lets the PDF builds, page renders and image work that are still
// running finish (a few seconds at most) before the process starts tearing down what they use.
void finishBackgroundWork();

} // namespace covenly
