#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace covenly {

// The text styles of the interface. The application style sheet gives each its size, weight and colour,
// so labels follow a theme switch without being rebuilt.
enum class TextRole {
    Headline,  // the screen title: 26 px, weight 800
    Title,     // card titles: 16 px, weight 700
    Body,      // ordinary text: 14 px
    Secondary, // 14 px in the secondary text colour
    Small,     // 12 px in the secondary text colour
};

void setTextRole(QWidget* widget, TextRole role);

// A word-wrapping label in a role; the text (already looked up) reads in the interface's direction and,
// in Japanese, wraps between phrases.
QLabel* makeLabel(const QString& text, TextRole role, QWidget* parent = nullptr);

// A text as a label is to show it: in the interface's direction and, in Japanese, wrapping between
// phrases. Every label of the interface gets its text this way.
QString asLabelText(const QString& text);

// The text given to asLabelText(), from what the label shows.
QString fromLabelText(const QString& shown);

} // namespace covenly
