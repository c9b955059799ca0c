/*
 * Carries by hand from the last digit leftwards: "1299" becomes "1290", "1200", then "1300".
 */
#include "model/DecimalText.h"

namespace covenly {

QString addOneToDigits(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const char16_t d = digits.at(i).unicode();
        if (d != u'9') {
            digits[i] = QChar(char16_t(d + 1));
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached when each digit was a 9, or with no digits.
    digits.prepend(QLatin1Char('1'));
    return digits;
}

} // namespace covenly
