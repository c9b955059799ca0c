/*
 * Passes the label and keys to uiText as named values, so the pattern's wording, not this code,
 * sets their order.
 */
#include "widgets/ShortcutToolTip.h"

#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

QString shortcutToolTip(const QString& label, const QKeySequence& keys) {
    if (keys.isEmpty()) {
        return label;
    }
    return uiText(u"{action} ({shortcut})"_s,
                  {{u"action"_s, label}, {u"shortcut"_s, keys.toString(QKeySequence::NativeText)}});
}

} // namespace covenly
