/*
 * Checks the reading and writing of calendar dates and of date-times. Plain dates pass through
 * QDate; date-times pass through Timestamp, a wall-clock time with a flag that says whether it is
 * UTC. Each table puts accepted spellings next to refused ones, which marks where a range ends.
 * The writers are also checked against the readers, so a change to one format has to be made on
 * both sides.
 */
#include "model/DateText.h"

#include <QTest>

// Needed for Timestamp to be a column type in the test tables. The macro specialises a Qt template
// and so has to stand outside the namespace.
Q_DECLARE_METATYPE(covenly::Timestamp)

using namespace Qt::StringLiterals;
using namespace std::chrono;

namespace covenly {
namespace {

Timestamp at(int y, unsigned mo, unsigned d, int h, int mi, int s, int us, bool utc = false) {
    // The calendar type only carries the numbers and no time zone is applied, so the same helper
    // builds local and UTC times. The last call is spelled in full because the variable being
    // declared already hides the name day.
    const sys_days day = sys_days(year(y) / month(mo) / std::chrono::day(d));
    return Timestamp{day + hours(h) + minutes(mi) + seconds(s) + microseconds(us), utc};
}

} // namespace

class DateTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesDateTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid = refused

        QTest::newRow("plain") << u"2026-03-14"_s << QDate(2026, 3, 14);
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
        // 2024 is a leap year with 29 days in February, so day 30 is one past the end and gives 1
        // March.
        QTest::newRow("Feb 30 runs into March") << u"2024-02-30"_s << QDate(2024, 3, 1);
        QTest::newRow("Apr 31 runs into May") << u"2023-04-31"_s << QDate(2023, 5, 1);
        // February 2023 has 28 days; day 31 is three past the end and gives 3 March.
        QTest::newRow("Feb 31 in a common year") << u"2023-02-31"_s << QDate(2023, 3, 3);
        QTest::newRow("Dec 31") << u"1999-12-31"_s << QDate(1999, 12, 31);
        // QDate has no year 0: its year before 1 is -1, so the text year 0000 has to be mapped to
        // that.
        QTest::newRow("year 0000 is the year before 1") << u"0000-03-01"_s << QDate(-1, 3, 1);
        QTest::newRow("one-digit month") << u"2026-1-05"_s << QDate();
        QTest::newRow("month 13") << u"2026-13-01"_s << QDate();
        QTest::newRow("month 00") << u"2026-00-10"_s << QDate();
        QTest::newRow("day 32") << u"2026-01-32"_s << QDate();
        // Days 1 to 31 are accepted for every month and carried over where the month is shorter. 0
        // and 32 are refused outright.
        QTest::newRow("day 00") << u"2026-01-00"_s << QDate();
        QTest::newRow("trailing space") << u"2026-01-05 "_s << QDate();
        QTest::newRow("trailing line feed") << u"2026-01-05\n"_s << QDate();
        QTest::newRow("slashes") << u"2026/01/05"_s << QDate();
        // These characters are digits to Unicode, and QChar::isDigit would accept them; only 0 to
        // 9 count here.
        QTest::newRow("non-ASCII digits") << u"\u0662\u0660\u0662\u0666-01-05"_s << QDate();
        QTest::newRow("with a time") << u"2026-01-05T10:00"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void parsesDateTexts() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const std::optional<QDate> got = parseDateText(text);
        // An invalid QDate in the table means refusal, so this line checks both outcomes and the
        // value is looked at only when there is one.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) {
            QCOMPARE(*got, expected);
        }
    }

    void writesDateTexts() {
        QCOMPARE(dateText(QDate(2026, 3, 7)), u"2026-03-07"_s);
        QCOMPARE(dateText(QDate(987, 11, 30)), u"0987-11-30"_s);
        // Goes through QDate year -1 and must come back as 0000, so the writer has to undo the
        // mapping of the reader.
        QCOMPARE(dateText(*parseDateText(u"0000-03-01"_s)), u"0000-03-01"_s);
        QCOMPARE(todayText(), dateText(QDate::currentDate()));
    }

    void formatsPdfDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"2025-03-07"_s << u"Mar 07, 2025"_s;
        QTest::newRow("every month is English") << u"2025-09-30"_s << u"Sep 30, 2025"_s;
        QTest::newRow("overflow carries") << u"2025-02-30"_s << u"Mar 02, 2025"_s;
        // A text the date reader refuses gives a dash, while February 30 in the row above is
        // carried over to 2 March.
        QTest::newRow("day 32") << u"2025-12-32"_s << u"-"_s;
        QTest::newRow("Nov 31 carries into December") << u"2025-11-31"_s << u"Dec 01, 2025"_s;
        // The leading zero is dropped here, whereas dateText fills the year up to four digits.
        QTest::newRow("year as a plain number") << u"0987-01-01"_s << u"Jan 01, 987"_s;
        QTest::newRow("not a date") << u"soon"_s << u"-"_s;
        QTest::newRow("empty") << QString() << u"-"_s;
        QTest::newRow("month 13") << u"2025-13-01"_s << u"-"_s;
    }
    void formatsPdfDates() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatPdfDate(text), expected);
    }

    void writesIsoDateTimes_data() {
        QTest::addColumn<Timestamp>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("microseconds")
            << at(2026, 3, 14, 9, 26, 53, 589793) << u"2026-03-14T09:26:53.589793"_s;
        // The fraction has three digits when the microseconds are whole milliseconds and six
        // otherwise: 589000 gives .589, while 7 gives .000007.
        QTest::newRow("whole milliseconds")
            << at(2026, 3, 14, 9, 26, 53, 589000) << u"2026-03-14T09:26:53.589"_s;
        QTest::newRow("zero fraction") << at(2026, 1, 2, 3, 4, 5, 0) << u"2026-01-02T03:04:05.000"_s;
        QTest::newRow("small microseconds") << at(2026, 1, 2, 3, 4, 5, 7) << u"2026-01-02T03:04:05.000007"_s;
        QTest::newRow("UTC") << at(2026, 12, 31, 23, 59, 59, 999000, true) << u"2026-12-31T23:59:59.999Z"_s;
        QTest::newRow("small year") << at(987, 6, 1, 0, 0, 0, 0) << u"0987-06-01T00:00:00.000"_s;
        // A year above 9999 gets a sign and six digits, so that the reader can tell where the year
        // ends. Year -44 fits into four digits after its sign.
        QTest::newRow("five-digit year") << at(12026, 6, 1, 0, 0, 0, 0) << u"+012026-06-01T00:00:00.000"_s;
        QTest::newRow("negative year") << at(-44, 3, 15, 12, 0, 0, 0) << u"-0044-03-15T12:00:00.000"_s;
    }
    void writesIsoDateTimes() {
        QFETCH(Timestamp, time);
        QFETCH(QString, expected);
        QCOMPARE(isoDateTimeText(time), expected);
        // Whatever is written reads back as the same time.
        const std::optional<Timestamp> back = parseIsoDateTime(expected);
        QVERIFY(back.has_value());
        QVERIFY(*back == time);
    }

    void readsIsoDateTimes_data() {
        QTest::addColumn<QString>("text");
        // When this is false, the third column is only a placeholder that the test never looks at.
        QTest::addColumn<bool>("readable");
        QTest::addColumn<Timestamp>("expected");
        QTest::newRow("date only") << u"2026-03-14"_s << true << at(2026, 3, 14, 0, 0, 0, 0);
        QTest::newRow("minutes only") << u"2026-03-14T09:26"_s << true << at(2026, 3, 14, 9, 26, 0, 0);
        QTest::newRow("no fraction") << u"2026-03-14T09:26:53"_s << true << at(2026, 3, 14, 9, 26, 53, 0);
        QTest::newRow("space separator")
            << u"2026-03-14 09:26:53.5"_s << true << at(2026, 3, 14, 9, 26, 53, 500000);
        // The fraction is cut and not rounded; rounding would give 123457.
        QTest::newRow("nanoseconds dropped")
            << u"2026-03-14T09:26:53.123456789"_s << true << at(2026, 3, 14, 9, 26, 53, 123456);
        QTest::newRow("Z on a date-time")
            << u"2026-03-14T09:26:53.589Z"_s << true << at(2026, 3, 14, 9, 26, 53, 589000, true);
        // A time with an offset is stored as UTC: 09:26:53 less two hours is 07:26:53, with the
        // flag set.
        QTest::newRow("offset is converted to UTC")
            << u"2026-03-14T09:26:53+02:00"_s << true << at(2026, 3, 14, 7, 26, 53, 0, true);
        // A negative offset is added back: 23:30 plus 1:30 is 01:00 on the following day.
        QTest::newRow("negative offset without colon")
            << u"2026-03-14T23:30:00-0130"_s << true << at(2026, 3, 15, 1, 0, 0, 0, true);
        QTest::newRow("garbage") << u"yesterday"_s << false << Timestamp{};
        QTest::newRow("empty") << QString() << false << Timestamp{};
        QTest::newRow("bad month") << u"2026-13-14T09:26:53"_s << false << Timestamp{};
        QTest::newRow("bad minute") << u"2026-03-14T09:61:53"_s << false << Timestamp{};
        QTest::newRow("trailing text") << u"2026-03-14T09:26:53.589 local"_s << false << Timestamp{};
        QTest::newRow("dot without digits") << u"2026-03-14T09:26:53."_s << false << Timestamp{};
        QTest::newRow("three-digit year") << u"202-03-14"_s << false << Timestamp{};
        // The other spellings the reader takes, and where each part's range ends.
        QTest::newRow("lower-case t and z, comma fraction")
            << u"2026-03-14t09:26:53,25z"_s << true << at(2026, 3, 14, 9, 26, 53, 250000, true);
        QTest::newRow("hour 24 is the next midnight")
            << u"2026-03-14T24:00"_s << true << at(2026, 3, 15, 0, 0, 0, 0);
        QTest::newRow("offset of whole hours")
            << u"2026-03-14T09:00+05"_s << true << at(2026, 3, 14, 4, 0, 0, 0, true);
        // February 2026 has 28 days, so day 30 becomes 2 March, by the same carrying as for plain
        // dates.
        QTest::newRow("day past the month's end") << u"2026-02-30"_s << true << at(2026, 3, 2, 0, 0, 0, 0);
        QTest::newRow("six-digit negative year")
            << u"-012026-06-01"_s << true << at(-12026, 6, 1, 0, 0, 0, 0);
        QTest::newRow("hour 25") << u"2026-03-14T25:00"_s << false << Timestamp{};
        // Seconds end at 59, so a leap second is refused.
        QTest::newRow("bad second") << u"2026-03-14T09:26:60"_s << false << Timestamp{};
        QTest::newRow("offset hours 24") << u"2026-03-14T09:26+24:00"_s << false << Timestamp{};
        QTest::newRow("offset with one minute digit") << u"2026-03-14T09:26+02:3"_s << false << Timestamp{};
        // A zone is accepted only behind a time of day.
        QTest::newRow("zone without a time") << u"2026-03-14Z"_s << false << Timestamp{};
        QTest::newRow("day 0") << u"2026-03-00"_s << false << Timestamp{};
        QTest::newRow("no dash before the day") << u"2026-0314"_s << false << Timestamp{};
        QTest::newRow("seven-digit year") << u"+1234567-01-01"_s << false << Timestamp{};
        // The spelling is right, a sign and six digits, but std::chrono::year goes no further than
        // 32767.
        QTest::newRow("year beyond the calendar") << u"+040000-01-01"_s << false << Timestamp{};
    }
    void readsIsoDateTimes() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(Timestamp, expected);
        const std::optional<Timestamp> got = parseIsoDateTime(text);
        QCOMPARE(got.has_value(), readable);
        if (got) {
            // Comparing the written forms makes a failed row print two readable times.
            QCOMPARE(isoDateTimeText(*got), isoDateTimeText(expected));
            QCOMPARE(got->utc, expected.utc);
        }
    }

    void nowIsLocalWithMicroseconds() {
        const Timestamp now = Timestamp::nowLocal();
        QVERIFY(!now.utc);
        const QDateTime local = QDateTime::currentDateTime();
        const QString written = isoDateTimeText(now);
        const std::optional<Timestamp> back = parseIsoDateTime(written);
        QVERIFY(back && *back == now);
        // The wall clock is local: it agrees with Qt's local time to within a few seconds.
        const QDateTime parsed = QDateTime::fromString(written.left(19), Qt::ISODate);
        QVERIFY2(qAbs(parsed.secsTo(local)) < 5, qPrintable(written));
        const std::int64_t micros = microsecondsSinceEpochNow();
        // Microseconds divided by 1000 are compared with Qt's milliseconds, so the bound is five
        // seconds.
        QVERIFY(qAbs(micros / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);
    }
};

} // namespace covenly

QTEST_GUILESS_MAIN(covenly::DateTextTest)
#include "tst_date_text.moc"
