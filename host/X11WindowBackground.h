#pragma once

class QWidget;

namespace covenly {

// Gives the native X window of a top-level widget the background of the widget's palette (its Window
// colour). The X server fills a window with its background as soon as it is mapped or exposed, before
// the toolkit has drawn anything; without one the window shows black, or what was on the screen
// beneath it, until the first frame arrives. Does nothing on other platforms, before the native window
// exists, or for a visual whose pixels are not made of colour masks.
void applyNativeWindowBackground(QWidget& window);

} // namespace covenly
