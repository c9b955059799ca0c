/*
 * Filters the published text code point by code point and shortens it afterwards, so removed
 * characters do not count towards the length limit.
 */
#include "update/ShownVersion.h"

#include <QList>
#include <QStringView>

namespace covenly {

QString shownVersionText(const QString& published) {
    QList<char32_t> kept;
    kept.reserve(published.size());
    for (const uint c : QStringView(published).toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Other_Control && category != QChar::Other_Format) {
            kept.append(char32_t(c));
        }
    }
    if (kept.size() > kMaxShownVersionLength) {
        // One place is left for the ellipsis: 40 kept characters become 31 plus the ellipsis, 32
        // in all.
        kept.resize(kMaxShownVersionLength - 1);
        kept.append(U'\u2026');
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

} // namespace covenly
