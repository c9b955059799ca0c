/*
 * Shortens overlong version text for display.
 */
#include "update/ShownVersion.h"

namespace covenly {

QString shownVersionText(const QString& published) {
    if (published.size() <= kMaxShownVersionLength) {
        return published;
    }
    // 40 characters become 31 plus the ellipsis, 32.
    return published.left(kMaxShownVersionLength - 1) + QChar(u'\u2026');
}

} // namespace covenly
