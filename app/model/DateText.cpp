/*
 * Reads and writes calendar dates and timestamps as text, using its own digit scanner. The readers
 * walk the text by position, return nothing on a mismatch and let a day up to 31 run past the
 * month's end into the next month. Years are astronomical in the texts and in std::chrono, where
 * year 0 exists, but not in QDate, so each crossing between text and QDate goes through one of the
 * two year conversions. A timestamp holds a wall-clock reading and a flag that says whether it is
 * UTC.
 */
#include "model/DateText.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <chrono>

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
    using namespace std::chrono;
    qsizetype pos = 0;
    const qsizetype n = text.size();

    // Year: four digits, or a sign and four to six digits.
    int sign = 1;
    if (pos < n && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        sign = text.at(pos) == u'-' ? -1 : 1;
        ++pos;
    }
    qsizetype yearDigits = 0;
    while (pos + yearDigits < n && isAsciiDigit(text.at(pos + yearDigits))) {
        ++yearDigits;
    }
    if (yearDigits < 4 || yearDigits > 6) {
        return std::nullopt;
    }
    const int year = sign * digitsAt(text, pos, int(yearDigits));
    pos += yearDigits;
    // Checked before std::chrono::year is built, as that type cannot hold a year outside this
    // range. The full name is needed because the local variable `year` hides the type.
    if (year < int(std::chrono::year::min()) || year > int(std::chrono::year::max())) {
        return std::nullopt;
    }

    if (pos >= n || text.at(pos) != u'-') {
        return std::nullopt;
    }
    const int month = digitsAt(text, pos + 1, 2);
    // Moves on even when the digits were bad or missing; pos may then pass the end, which the next
    // test catches, and the range check below refuses the -1.
    pos += 3;
    if (pos >= n || text.at(pos) != u'-') {
        return std::nullopt;
    }
    const int day = digitsAt(text, pos + 1, 2);
    pos += 3;
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }

    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fractionMicros = 0;
    bool utc = false;
    std::int64_t offsetMinutes = 0;

    if (pos < n && (text.at(pos) == u'T' || text.at(pos) == u't' || text.at(pos) == u' ')) {
        hour = digitsAt(text, pos + 1, 2);
        pos += 3;
        // Hour 24 is let through and rolls over: "2024-01-31T24:00" becomes midnight on 1
        // February.
        if (hour < 0 || hour > 24) {
            return std::nullopt;
        }
        if (pos < n && text.at(pos) == u':') {
            minute = digitsAt(text, pos + 1, 2);
            pos += 3;
            if (minute < 0 || minute > 59) {
                return std::nullopt;
            }
            if (pos < n && text.at(pos) == u':') {
                second = digitsAt(text, pos + 1, 2);
                pos += 3;
                if (second < 0 || second > 59) {
                    return std::nullopt;
                }
                if (pos < n && (text.at(pos) == u'.' || text.at(pos) == u',')) {
                    ++pos;
                    int digits = 0;
                    while (pos < n && isAsciiDigit(text.at(pos))) {
                        // Digits beyond the microsecond are dropped.
                        if (digits < 6) {
                            fractionMicros = fractionMicros * 10 + (text.at(pos).unicode() - u'0');
                        }
                        ++digits;
                        ++pos;
                    }
                    if (digits == 0) {
                        return std::nullopt;
                    }
                    // Scales a short fraction to microseconds: ".5" is read as 5 and multiplied up
                    // to 500000.
                    for (int i = digits; i < 6; ++i) {
                        fractionMicros *= 10;
                    }
                }
            }
        }
        if (pos < n && (text.at(pos) == u'Z' || text.at(pos) == u'z')) {
            utc = true;
            ++pos;
        } else if (pos < n && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
            const int offsetSign = text.at(pos) == u'-' ? -1 : 1;
            const int offsetHours = digitsAt(text, pos + 1, 2);
            pos += 3;
            int offsetMins = 0;
            // The colon and the minutes are optional, so "+02", "+0200" and "+02:00" mean the
            // same.
            if (pos < n && text.at(pos) == u':') {
                ++pos;
            }
            if (pos < n) {
                offsetMins = digitsAt(text, pos, 2);
                pos += 2;
            }
            if (offsetHours < 0 || offsetHours > 23 || offsetMins < 0 || offsetMins > 59) {
                return std::nullopt;
            }
            utc = true;
            offsetMinutes = offsetSign * (offsetHours * 60 + offsetMins);
        }
    }
    // Whatever is left over, such as a trailing space, makes the whole text unusable.
    if (pos != n) {
        return std::nullopt;
    }

    // A day past the month's end runs on into the next month, as for date texts.
    const sys_days date = sys_days(std::chrono::year(year) / month / 1) + days(day - 1);
    // Taking the offset off gives UTC: 10:00+02:00 is stored as 08:00 with the flag set. With no
    // zone in the text the offset is 0 and the reading stays as written.
    const auto wall = date + hours(hour) + minutes(minute) + seconds(second) + microseconds(fractionMicros) -
                      minutes(offsetMinutes);
    return Timestamp{time_point_cast<microseconds>(wall), utc};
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
