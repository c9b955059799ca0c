/*
 * Decides which accent colours and template names are acceptable and supplies the default colour
 * for the rest; the checks look at the text alone and keep no state.
 */
#include "model/ContractStyle.h"

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

QString defaultAccentColor() {
    return u"#036efc"_s;
}

bool isAccentColor(const QString& text) {
    // The length test comes first, so the fixed indexes below stay in range.
    if (text.size() != 7 || text.at(0) != u'#') {
        return false;
    }
    for (qsizetype i = 1; i < 7; ++i) {
        if (!isHexDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

QString effectiveAccentColor(const QString& stored) {
    // Lower case makes "#036EFC" and "#036efc" the same text.
    return isAccentColor(stored) ? stored.toLower() : defaultAccentColor();
}

bool isTemplateName(const QString& name) {
    return name == kClassicTemplate || name == kModernTemplate || name == kMinimalTemplate;
}

} // namespace covenly
