// amountText on any double (the input's first eight bytes, so every bit pattern is reached, NaNs and
// subnormals included): the shown form is always "$1,234.56"-shaped and within half a cent of the value.

#include "FuzzSupport.h"

#include "model/AmountText.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double x = 0;
    if (size >= sizeof x) {
        std::memcpy(&x, data, sizeof x);
    } else {
        bool ok = false;
        x = fuzz::textOf(data, size).toDouble(&ok);
        if (!ok) {
            return 0;
        }
    }
    const QString shown = amountText(x);
    const QString detail = QString::number(x, 'g', 17) + u" -> "_s + shown;
    if (std::isnan(x)) {
        FUZZ_CHECK(shown == QStringLiteral("USD NaN"), detail);
        return 0;
    }
    if (std::isinf(x)) {
        FUZZ_CHECK(shown == (x > 0 ? QStringLiteral("USD Infinity") : QStringLiteral("USD -Infinity")),
                   detail);
        return 0;
    }
    static const QRegularExpression form(QStringLiteral("^(-?)\\$(\\d{1,3}(?:,\\d{3})*)\\.(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(shown);
    FUZZ_CHECK(match.hasMatch(), detail);
    FUZZ_CHECK(match.captured(1).isEmpty() == !std::signbit(x), detail);
    const double back = (match.captured(2).remove(u',') + u'.' + match.captured(3)).toDouble();
    const double magnitude = std::fabs(x);
    FUZZ_CHECK(std::fabs(back - magnitude) <= 0.005 + magnitude * 1e-15, detail);
    return 0;
}
