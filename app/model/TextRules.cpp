/*
 * Trimming and the blank test both ask isTrimmedSpace, so a text is blank exactly when trimming
 * leaves nothing.
 */
#include "model/TextRules.h"

namespace covenly {

bool isTrimmedSpace(char16_t unit) {
    switch (unit) {
    case 32:
    case 133:
    case 160:
    case 5760:
    case 8232:
    case 8233:
    case 8239:
    case 8287:
    case 12288:
    case 65279:
        return true;
    default:
        return (unit >= 9 && unit <= 13) || (unit >= 8192 && unit <= 8202);
    }
}

QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin).unicode())) {
        ++begin;
    }
    // Stopping at begin makes an all-space text end as an empty one and keeps at(end - 1) from
    // reading before the start.
    while (end > begin && isTrimmedSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isBlank(const QString& text) {
    for (QChar c : text) {
        if (!isTrimmedSpace(c.unicode())) {
            return false;
        }
    }
    return true;
}

} // namespace covenly
