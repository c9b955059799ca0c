#include "model/Numbering.h"

#include "model/DecimalText.h"

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

QString nextContractNumber(const QString& number) {
    const QString text = number.isEmpty() ? u"CTR-0001"_s : number;

    // The last run of ASCII digits; everything after it holds no digit, everything before it is kept.
    qsizetype runEnd = text.size();
    while (runEnd > 0 && !isAsciiDigit(text.at(runEnd - 1))) {
        --runEnd;
    }
    if (runEnd == 0) {
        return u"CTR-0001"_s;
    }
    qsizetype runStart = runEnd;
    while (runStart > 0 && isAsciiDigit(text.at(runStart - 1))) {
        --runStart;
    }

    // Adding one keeps the run's length (leading zeros stay) unless it carries past its first digit.
    const QString digits = addOneToDigits(text.mid(runStart, runEnd - runStart));
    return text.left(runStart) + digits + text.mid(runEnd);
}

} // namespace covenly
