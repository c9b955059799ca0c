#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace covenly {

class SegmentedControl;

// How the custom controls present themselves to assistive technology. Each field is named by its label
// and exposes what it shows as its value (and as read-only text, which is how screen readers on the
// desktop bus read a value that is not a number): text fields as editable text, drop-downs and date
// fields as combo boxes, a segmented control as a group of radio items. The controls install this
// themselves; installing it again does nothing.
void installAccessibleWidgets();

// Presents a checkable button as one radio item of a set (for swatches and the like): its checked state
// is the item being the chosen one.
void presentAsRadioItem(QAbstractButton* button);

// Presents a label as the heading of the part of the window below it.
void presentAsHeading(QLabel* label);

// Tells assistive technology that a segmented control's choice moved from `previous` to `current`
// (checked states, and the focus when the control has it).
void notifySegmentChosen(SegmentedControl* control, int previous, int current);

// Tells assistive technology that the value a control shows has changed.
void notifyShownValueChanged(QWidget* control, const QString& value);

} // namespace covenly
