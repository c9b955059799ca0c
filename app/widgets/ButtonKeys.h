#pragma once

class QWidget;

namespace covenly {

// Keys on a focused button, as on every desktop: Enter and the keypad's Enter press it, as Space does,
// and the arrow keys move the focus to the previous or next button of its group, never out of it. A
// group is a container marked with setArrowKeyGroup (the header's actions, a row of swatches), or else
// the buttons that share the button's parent. An arrow with no button to go to in that direction moves
// no focus and goes on to the containers, so the form scrolls with it as it does from a label.
// Exclusive buttons (radio buttons, button groups) keep the toolkit's own arrow keys.

// Installs the application-wide handler; idempotent.
void installButtonKeys();

// Marks `container` as one group for the arrow keys: every button below it, in the order of Tab.
void setArrowKeyGroup(QWidget* container);

} // namespace covenly
