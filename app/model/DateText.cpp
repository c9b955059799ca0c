#include "model/DateText.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <chrono>
#include <string_view>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The value of `count` ASCII digits at `pos`, or -1 when any of them is not a digit or the text ends.
int digitsAt(const QString& text, qsizetype pos, int count) {
    if (pos < 0 || pos + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (!isAsciiDigit(c)) {
            return -1;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// QDate has no year 0: the year before 1 is -1. Date texts count years astronomically (0000 is that year).
int qtYearFromAstronomical(int year) {
    // Year 0 becomes -1 and -4 becomes -5; astronomicalYearFromQt undoes exactly this, so a date
    // read and written again keeps its year.
    return year <= 0 ? year - 1 : year;
}
int astronomicalYearFromQt(int year) {
    return year < 0 ? year + 1 : year;
}

QString zeroFilled(qint64 value, int width) {
    // Expects no negative value: the zeros go in front of the minus, and -5 would become "00-5",
    // which is why yearText passes the magnitude and adds the sign itself. Wider numbers are not
    // cut.
    return QString::number(value).rightJustified(width, u'0');
}

QString yearText(int year) {
    // Years of up to four digits print as "2024" or "-0005"; beyond that a sign is always written
    // and six digits are used, so 12345 gives "+012345".
    if (year >= -9999 && year <= 9999) {
        return (year < 0 ? u"-"_s : QString()) + zeroFilled(year < 0 ? -year : year, 4);
    }
    return (year < 0 ? u"-"_s : u"+"_s) + zeroFilled(year < 0 ? -year : year, 6);
}

// A date-time text read from the left, part by part.
struct IsoCursor {
    const QString& text;
    qsizetype pos = 0;

    bool hasMore() const { return pos < text.size(); }
    bool atEnd() const { return pos == text.size(); }
    // Whether the next character is one of `chars`.
    bool sees(std::u16string_view chars) const {
        return hasMore() && chars.find(text.at(pos).unicode()) != std::u16string_view::npos;
    }
    // Steps over the next character if it is one of `chars`.
    bool skip(std::u16string_view chars) {
        if (!sees(chars)) {
            return false;
        }
        ++pos;
        return true;
    }
    // The value of `count` digits here, or -1 when they are not all there; steps over them either way.
    int digits(int count) {
        const int value = digitsAt(text, pos, count);
        pos += count;
        return value;
    }
};

// The parts of a date-time text as written; a part the text leaves out is zero.
struct IsoParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fractionMicros = 0;
    bool utc = false;
    std::int64_t offsetMinutes = 0;
};

// Year: four digits, or a sign and four to six digits, within the years std::chrono counts.
bool readYear(IsoCursor& c, IsoParts& parts) {
    int sign = 1;
    if (c.sees(u"+-")) {
        sign = c.text.at(c.pos) == u'-' ? -1 : 1;
        ++c.pos;
    }
    qsizetype yearDigits = 0;
    while (c.pos + yearDigits < c.text.size() && isAsciiDigit(c.text.at(c.pos + yearDigits))) {
        ++yearDigits;
    }
    if (yearDigits < 4 || yearDigits > 6) {
        return false;
    }
    parts.year = sign * c.digits(int(yearDigits));
    return parts.year >= int(std::chrono::year::min()) && parts.year <= int(std::chrono::year::max());
}

// The year, then "-MM-DD" with month 1-12 and day 1-31.
bool readDate(IsoCursor& c, IsoParts& parts) {
    if (!readYear(c, parts) || !c.skip(u"-")) {
        return false;
    }
    parts.month = c.digits(2);
    if (!c.skip(u"-")) {
        return false;
    }
    parts.day = c.digits(2);
    return parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.day <= 31;
}

// The digits after a '.' or ',' as microseconds: at least one, and those beyond the microsecond dropped.
bool readFraction(IsoCursor& c, IsoParts& parts) {
    int digits = 0;
    while (c.hasMore() && isAsciiDigit(c.text.at(c.pos))) {
        if (digits < 6) {
            parts.fractionMicros = parts.fractionMicros * 10 + (c.text.at(c.pos).unicode() - u'0');
        }
        ++digits;
        ++c.pos;
    }
    for (int i = digits; i < 6; ++i) {
        parts.fractionMicros *= 10;
    }
    return digits > 0;
}

// "hh", then ":mm", ":ss" and a fraction, each only after the one before; hour 24 is accepted.
bool readTimeOfDay(IsoCursor& c, IsoParts& parts) {
    parts.hour = c.digits(2);
    if (parts.hour < 0 || parts.hour > 24) {
        return false;
    }
    if (!c.skip(u":")) {
        return true;
    }
    parts.minute = c.digits(2);
    if (parts.minute < 0 || parts.minute > 59) {
        return false;
    }
    if (!c.skip(u":")) {
        return true;
    }
    parts.second = c.digits(2);
    if (parts.second < 0 || parts.second > 59) {
        return false;
    }
    return !c.skip(u".,") || readFraction(c, parts);
}

// "Z", or an offset "+hh:mm", "+hhmm" or "+hh", which also makes the time UTC; nothing leaves it local.
bool readZone(IsoCursor& c, IsoParts& parts) {
    if (c.skip(u"Zz")) {
        parts.utc = true;
        return true;
    }
    if (!c.sees(u"+-")) {
        return true;
    }
    const int offsetSign = c.text.at(c.pos) == u'-' ? -1 : 1;
    ++c.pos;
    const int offsetHours = c.digits(2);
    c.skip(u":");
    const int offsetMins = c.hasMore() ? c.digits(2) : 0;
    if (offsetHours < 0 || offsetHours > 23 || offsetMins < 0 || offsetMins > 59) {
        return false;
    }
    parts.utc = true;
    parts.offsetMinutes = offsetSign * (offsetHours * 60 + offsetMins);
    return true;
}

Timestamp timestampOf(const IsoParts& parts) {
    using namespace std::chrono;
    // A day past the month's end runs on into the next month, as for date texts.
    const sys_days date = sys_days(year(parts.year) / parts.month / 1) + days(parts.day - 1);
    const auto wall = date + hours(parts.hour) + minutes(parts.minute) + seconds(parts.second) +
                      microseconds(parts.fractionMicros) - minutes(parts.offsetMinutes);
    return Timestamp{time_point_cast<microseconds>(wall), parts.utc};
}

} // namespace

std::optional<QDate> parseDateText(const QString& text) {
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-') {
        return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    // digitsAt gives -1 for bad digits, which these range tests catch as well.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    // Counting on from the first of the month accepts days the month lacks: "2023-02-31" becomes 1
    // February plus 30 days, which is 3 March.
    return QDate(qtYearFromAstronomical(year), month, 1).addDays(day - 1);
}

QString dateText(QDate date) {
    if (!date.isValid()) {
        return QString();
    }
    return yearText(astronomicalYearFromQt(date.year())) + u'-' + zeroFilled(date.month(), 2) + u'-' +
           zeroFilled(date.day(), 2);
}

QString todayText() {
    return dateText(QDate::currentDate());
}

QString isoDateTimeText(const Timestamp& time) {
    using namespace std::chrono;
    // floor rounds towards the past, where a cast would round towards zero, so the remainder is
    // never negative: one microsecond before 1970 gives 31 December 1969 and 23:59:59.999999.
    const auto day = floor<days>(time.wallClock);
    const year_month_day ymd{day};
    const std::int64_t sinceMidnight = (time.wallClock - day).count();
    // Splits the microseconds of the day: 3723004005 gives 01:02:03.004005. The last three digits
    // are written only when they are not zero.
    const std::int64_t micros = sinceMidnight % 1000;
    const std::int64_t millis = sinceMidnight / 1000 % 1000;
    const std::int64_t seconds = sinceMidnight / 1000000 % 60;
    const std::int64_t minutes = sinceMidnight / 60000000 % 60;
    const std::int64_t hours = sinceMidnight / 3600000000LL;

    QString out = yearText(int(ymd.year())) + u'-' + zeroFilled(unsigned(ymd.month()), 2) + u'-' +
                  zeroFilled(unsigned(ymd.day()), 2) + u'T' + zeroFilled(hours, 2) + u':' +
                  zeroFilled(minutes, 2) + u':' + zeroFilled(seconds, 2) + u'.' + zeroFilled(millis, 3);
    if (micros != 0) {
        out += zeroFilled(micros, 3);
    }
    // Without the "Z" the text stands for a local wall-clock reading, and parseIsoDateTime
    // restores the flag from it.
    if (time.utc) {
        out += u'Z';
    }
    return out;
}

std::optional<Timestamp> parseIsoDateTime(const QString& text) {
    IsoCursor cursor{text};
    IsoParts parts;
    if (!readDate(cursor, parts)) {
        return std::nullopt;
    }
    // The time of day is optional, and the zone comes only after it.
    if (cursor.skip(u"Tt ") && !(readTimeOfDay(cursor, parts) && readZone(cursor, parts))) {
        return std::nullopt;
    }
    if (!cursor.atEnd()) {
        return std::nullopt;
    }
    return timestampOf(parts);
}

QDate localCalendarDate(const Timestamp& time) {
    using namespace std::chrono;
    const qint64 ms = duration_cast<milliseconds>(time.wallClock.time_since_epoch()).count();
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    // A UTC reading is moved to the machine's zone first, so 23:30 UTC falls on the next day at
    // UTC+2. A local reading already shows its own date, and converting it would shift it.
    return time.utc ? wall.toLocalTime().date() : wall.date();
}

QString formatPdfDate(const QString& text) {
    static constexpr std::array<const char16_t*, 12> kMonths = {
        u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const std::optional<QDate> date = parseDateText(text);
    if (!date) {
        return u"-"_s;
    }
    // "2024-03-05" gives "Mar 05, 2024", with English month names in every locale. A parsed date
    // has a month from 1 to 12, so the index stays within the table.
    return QString::fromUtf16(kMonths[std::size_t(date->month() - 1)]) + u' ' + zeroFilled(date->day(), 2) +
           u", "_s + QString::number(astronomicalYearFromQt(date->year()));
}

} // namespace covenly
