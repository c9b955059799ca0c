// nextContractNumber on any text: the last run of digits goes up by one and keeps at least its length;
// what stands before and after it is kept; a text without digits gives CTR-0001.

#include "FuzzSupport.h"

#include "model/Numbering.h"

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString number = fuzz::textOf(data, size);
    const QString next = nextContractNumber(number);
    const QString source = number.isEmpty() ? QStringLiteral("CTR-0001") : number;

    qsizetype end = source.size();
    while (end > 0 && !isAsciiDigit(source.at(end - 1))) {
        --end;
    }
    if (end == 0) {
        FUZZ_CHECK(next == QStringLiteral("CTR-0001"), number + u" -> "_s + next);
        return 0;
    }
    qsizetype start = end;
    while (start > 0 && isAsciiDigit(source.at(start - 1))) {
        --start;
    }
    const QString prefix = source.left(start);
    const QString suffix = source.mid(end);
    const QString digits = source.mid(start, end - start);
    FUZZ_CHECK(next.startsWith(prefix) && next.endsWith(suffix), number + u" -> "_s + next);
    const QString newDigits = next.mid(prefix.size(), next.size() - prefix.size() - suffix.size());
    FUZZ_CHECK(newDigits.size() >= digits.size() && newDigits.size() <= digits.size() + 1,
               number + u" -> "_s + next);
    for (QChar c : newDigits) {
        FUZZ_CHECK(isAsciiDigit(c), number + u" -> "_s + next);
    }
    // Adding one: the trailing nines turn to zeros and the digit before them goes up.
    qsizetype i = digits.size();
    while (i > 0 && digits.at(i - 1) == u'9') {
        --i;
    }
    QString expected = digits.left(i);
    if (i == 0) {
        expected = QStringLiteral("1");
    } else {
        expected[i - 1] = QChar(expected.at(i - 1).unicode() + 1);
    }
    expected += QString(digits.size() - i, u'0');
    FUZZ_CHECK(newDigits == expected, number + u" -> "_s + next);
    return 0;
}
