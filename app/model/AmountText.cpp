/*
 * Turns a double into dollar text by working on decimal digits rather than with binary arithmetic.
 * Values that are not finite leave early with a fixed text. Otherwise the magnitude becomes plain
 * digits, is split at the point, rounded to two fraction digits and grouped in threes, and gets
 * its sign back last.
 */
#include "model/AmountText.h"

#include "model/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The magnitude as a plain decimal text ("5730", "0.005", "1000000000000000000000") built from the
// shortest digits that read back as the same double, so 0.1 stays 0.1 rather than its binary expansion.
QString plainDecimal(double magnitude) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    QString digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits.append(QLatin1Char(text[i]));
        }
    }
    // The exponent places the point after the first digit: 5730 arrives as "5.73e+03", giving
    // "573" and 3, so one zero is appended; 12.5 gives "125" and 1, so the point follows two
    // digits; 0.005 gives "5" and -3, so two zeros follow "0.".
    const int exponent = std::stoi(text.substr(e + 1));

    if (exponent < 0) {
        return u"0."_s + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    if (exponent >= digits.size() - 1) {
        return digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    }
    return digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
}

QString withThousandsSeparators(const QString& integerPart) {
    QString out;
    const qsizetype n = integerPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three; i > 0 keeps
        // "573" from becoming ",573".
        if (i > 0 && (n - i) % 3 == 0) {
            out.append(QLatin1Char(','));
        }
        out.append(integerPart.at(i));
    }
    return out;
}

} // namespace

QString amountText(double amount) {
    if (std::isnan(amount)) {
        return u"USD NaN"_s;
    }
    if (std::isinf(amount)) {
        return amount > 0 ? u"USD Infinity"_s : u"USD -Infinity"_s;
    }

    const QString plain = plainDecimal(std::fabs(amount));
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString integerPart = dot < 0 ? plain : plain.left(dot);
    QString fraction = dot < 0 ? QString() : plain.mid(dot + 1);

    // Half up on the decimal digits, looking at the third fraction digit only.
    if (fraction.size() > 2) {
        const bool roundUp = fraction.at(2).unicode() >= u'5';
        fraction.truncate(2);
        if (roundUp) {
            // Both parts form one run of digits so that a carry can cross the point: 9.999 gives
            // "999", then "1000", split into "10" and "00". The old width is the least that can be
            // split again: for 0.005, "000" plus one has to end as "001" to give "0" and "01".
            const qsizetype width = integerPart.size() + 2;
            QString sum = addOneToDigits(integerPart + fraction);
            if (sum.size() < width) {
                sum.prepend(QString(width - sum.size(), QLatin1Char('0')));
            }
            fraction = sum.right(2);
            integerPart = sum.left(sum.size() - 2);
        }
    }
    while (fraction.size() < 2) {
        fraction.append(QLatin1Char('0'));
    }

    const QString sign = std::signbit(amount) ? u"-"_s : QString();
    return sign + u"$"_s + withThousandsSeparators(integerPart) + QLatin1Char('.') + fraction;
}

} // namespace covenly
