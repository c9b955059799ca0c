#include "update/VersionCompare.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace covenly {
namespace {

// One version part as a signed decimal integer of any size: the digits without leading zeros, so that
// "0010" equals "10" and a long part never overflows into a wrong order.
struct VersionNumber {
    bool negative = false;
    QString digits; // empty for zero
};

VersionNumber readPart(const QString& raw) {
    // Surrounding white space inside a part is tolerated, as an integer reader would.
    QStringView text = QStringView(raw).trimmed();
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1);
    }
    if (text.isEmpty()) {
        return {};
    }
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return {};
        }
    }
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'0') {
        ++first;
    }
    VersionNumber number;
    number.digits = text.mid(first).toString();
    number.negative = negative && !number.digits.isEmpty();
    return number;
}

// -1, 0 or 1 as a is less than, equal to or greater than b.
int compareMagnitude(const QString& a, const QString& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareNumbers(const VersionNumber& a, const VersionNumber& b) {
    if (a.negative != b.negative) {
        return a.negative ? -1 : 1;
    }
    const int magnitude = compareMagnitude(a.digits, b.digits);
    return a.negative ? -magnitude : magnitude;
}

std::array<VersionNumber, 3> readVersion(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[.+]"));
    const QStringList parts = text.split(separators);
    std::array<VersionNumber, 3> numbers;
    for (qsizetype i = 0; i < qsizetype(numbers.size()) && i < parts.size(); ++i) {
        numbers[size_t(i)] = readPart(parts[i]);
    }
    return numbers;
}

} // namespace

bool isNewerVersion(const QString& published, const QString& running) {
    const auto p = readVersion(published);
    const auto r = readVersion(running);
    for (size_t i = 0; i < p.size(); ++i) {
        const int order = compareNumbers(p[i], r[i]);
        if (order != 0) {
            return order > 0;
        }
    }
    return false;
}

bool isVersionText(const QString& text) {
    static const QRegularExpression version(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)*(\\+[0-9A-Za-z.-]+)?")));
    return version.match(text).hasMatch();
}

} // namespace covenly
