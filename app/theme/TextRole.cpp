/*
 * Tags widgets with a role name that the style sheet's selectors match, and converts texts to and
 * from the form labels show.
 */
#include "theme/TextRole.h"

#include "theme/PhraseBreaks.h"
#include "theme/TextDirection.h"

#include <QLabel>
#include <QStyle>

namespace covenly {

namespace {
// These strings must equal the textRole values in themeStyleSheet(), or its role rules don't
// match.
const char* roleName(TextRole role) {
    switch (role) {
    case TextRole::Headline:
        return "headline";
    case TextRole::Title:
        return "title";
    case TextRole::Body:
        return "body";
    case TextRole::Secondary:
        return "secondary";
    case TextRole::Small:
        return "small";
    }
    // Reached only by a value outside the enumerators.
    return "body";
}
} // namespace

void setTextRole(QWidget* widget, TextRole role) {
    widget->setProperty("textRole", QString::fromLatin1(roleName(role)));
    // A property selector is matched at polish time; polish again for widgets already shown.
    if (widget->style()) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

QString asLabelText(const QString& text) {
    // The mark goes on last because withoutInterfaceDirection() looks for it only at the very
    // front.
    return inInterfaceDirection(withPhraseBreaks(text));
}

QString fromLabelText(const QString& shown) {
    return withoutPhraseBreaks(withoutInterfaceDirection(shown));
}

QLabel* makeLabel(const QString& text, TextRole role, QWidget* parent) {
    auto* label = new QLabel(asLabelText(text), parent);
    label->setWordWrap(true);
    // Otherwise QLabel guesses the format and may render markup found in a text.
    label->setTextFormat(Qt::PlainText);
    setTextRole(label, role);
    return label;
}

} // namespace covenly
