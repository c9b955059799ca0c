/*
 * Exercises the rules that decide whether a contract may be exported and how its numbers, amounts
 * and e-mail addresses are read or written. Most checks are tables: rows hold an input and the
 * expected result, and one short test body runs for each row. Validation rows start mostly from a
 * record that passes and spoil it, so the message returned tells which rule answered; rows with
 * several faults fix which rule answers first. The last tests build the sample contract, which
 * depends on today's date and on the text lookup installed at that moment.
 */
#include "model/AmountText.h"
#include "model/ContractJson.h"
#include "model/DateText.h"
#include "model/DecimalText.h"
#include "model/Numbering.h"
#include "model/SampleContract.h"
#include "model/TextRules.h"
#include "model/Validation.h"

#include "text/UiText.h"

#include <QTest>

#include <limits>

// QTest keeps table cells as QVariant, so a record can only be a column type once it is declared
// as a metatype. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(covenly::ContractRecord)

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// A record that passes every rule; each case breaks one thing.
ContractRecord validRecord() {
    // Only fields that the rules demand are filled in here. Whatever blankContract() leaves in the
    // e-mail and end date fields must pass too, because the row "valid" expects no message.
    ContractRecord r = blankContract();
    r.contractNumber = u"CTR-0001"_s;
    r.agreementTitle = u"Services"_s;
    r.partyAName = u"Northstar"_s;
    r.partyBName = u"Acme"_s;
    r.effectiveDate = u"2026-03-01"_s;
    r.clauses = {{u"Scope"_s, u"Work."_s}};
    return r;
}

} // namespace

// QTest finds the private slots through the meta-object, so a new test needs no registration. A
// slot ending in _data is not a test itself: it supplies the rows for the slot whose name it
// extends.
class ContractRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimsTheWhiteSpaceSet() {
        // Decimal code units. The run from 8192 to 8202 is sampled at its ends and in between, not
        // listed in full.
        const char16_t spaces[] = {9,    10,   11,   12,   13,   32,   133,  160,   5760, 8192,
                                   8193, 8200, 8202, 8232, 8233, 8239, 8287, 12288, 65279};
        for (char16_t s : spaces) {
            const QString pad(QChar{s});
            // The space between a and b must survive: trimming works on the two ends only.
            QCOMPARE(trimmedText(pad + u"a b"_s + pad), u"a b"_s);
            QVERIFY(isBlank(pad));
        }
        // Look-alikes outside the set stay: zero-width space, Mongolian vowel separator, line-feed's
        // neighbours.
        for (char16_t s : {char16_t(8203), char16_t(6158), char16_t(8), char16_t(14)}) {
            // The character is invisible in a failure report, so its number is printed instead.
            QVERIFY2(!isBlank(QString(QChar{s})), qPrintable(QString::number(s)));
        }
        // A null string counts as blank, so a field that was never assigned is treated like one
        // holding only spaces.
        QVERIFY(isBlank(QString()));
    }

    void validates_data() {
        QTest::addColumn<ContractRecord>("record");
        QTest::addColumn<QString>("message"); // empty = passes

        QTest::newRow("valid") << validRecord() << QString();

        // Built from a default record, not from validRecord(), so that the number is not the only
        // thing missing and the test shows that it is asked for first.
        ContractRecord allEmpty;
        allEmpty.contractNumber = u"   "_s;
        QTest::newRow("spaces-only number wins over everything") << allEmpty << u"Add a contract number."_s;

        // One variable serves all the following rows. Each row copies it, and it is reset to a
        // valid record before the next change; without the reset, an earlier fault would answer
        // for a later row.
        ContractRecord r = validRecord();
        r.contractNumber = u"\u00a0\t"_s;
        QTest::newRow("number of no-break space") << r << u"Add a contract number."_s;
        r = validRecord();
        r.agreementTitle = u"\u3000"_s;
        QTest::newRow("title") << r << u"Add an agreement title."_s;
        r = validRecord();
        r.partyAName.clear();
        r.partyBName.clear();
        QTest::newRow("party A before party B") << r << u"Add Party A / business name."_s;
        r = validRecord();
        r.partyBName = u"\n"_s;
        QTest::newRow("party B") << r << u"Add Party B / client name."_s;
        r = validRecord();
        r.effectiveDate = u" "_s;
        QTest::newRow("effective date") << r << u"Add an effective date."_s;
        r = validRecord();
        // The field only has to be non-blank; text that is no date at all still passes.
        r.effectiveDate = u"someday"_s;
        QTest::newRow("effective date is not checked as a date") << r << QString();
        r = validRecord();
        // Two faults at once: a bad address, and an end date before 2026-03-01. The address must
        // be the one reported.
        r.partyAEmail = u"a@b@c"_s;
        r.endDate = u"2000-01-01"_s;
        QTest::newRow("e-mail before end date") << r << u"Check the email address format."_s;
        r = validRecord();
        r.partyBEmail = u"pellard@acme.example "_s;
        QTest::newRow("party B e-mail with trailing space") << r << u"Check the email address format."_s;
        r = validRecord();
        // Spaces do not count as "no address given". They reach the format check and fail it.
        r.partyBEmail = u"   "_s;
        QTest::newRow("e-mail of spaces only") << r << u"Check the email address format."_s;
        r = validRecord();
        // The boundary case: a contract may end on the day it takes effect.
        r.endDate = u"2026-03-01"_s;
        QTest::newRow("end date equal passes") << r << QString();
        r = validRecord();
        r.endDate = u"2026-02-28"_s;
        QTest::newRow("end before effective") << r << u"End date cannot be before the effective date."_s;
        r = validRecord();
        // U+FF10 is the single unit FF10, while U+1F600 is stored as a surrogate pair starting
        // with D83D. By code unit the end date is therefore the smaller one, although its code
        // point is larger.
        r.effectiveDate = u"\uff10"_s;
        r.endDate = u"\U0001F600"_s;
        QTest::newRow("dates compared by code unit")
            << r << u"End date cannot be before the effective date."_s;
        r = validRecord();
        // Sections with neither heading nor text are ignored, so two of them amount to having
        // none.
        r.clauses = {{u" "_s, QString()}, {QString(), u"\n"_s}};
        QTest::newRow("only blank sections")
            << r << u"Add at least one agreement section before exporting."_s;
        r = validRecord();
        r.clauses.clear();
        QTest::newRow("no sections") << r << u"Add at least one agreement section before exporting."_s;
        r = validRecord();
        // The blank middle section is skipped, but the third has a heading with only a space as
        // text, and that is an error. In the last row the same blank section does no harm.
        r.clauses = {{u"Scope"_s, u"text"_s}, {QString(), QString()}, {u"Fees"_s, u" "_s}};
        QTest::newRow("half-filled section")
            << r << u"Each agreement section needs both a heading and text."_s;
        r = validRecord();
        r.clauses = {{u"Scope"_s, u"text"_s}, {QString(), QString()}, {u"Fees"_s, u"Due."_s}};
        QTest::newRow("blank section between filled ones") << r << QString();
    }
    void validates() {
        QFETCH(ContractRecord, record);
        QFETCH(QString, message);
        // A passing record yields no value, which value_or() turns into the empty string that the
        // table uses for "passes".
        const std::optional<QString> got = validateContract(record);
        QCOMPARE(got.value_or(QString()), message);
    }

    void matchesEmailPattern_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << u"hello@northstar-studio.example"_s << true;
        // The domain needs no dot.
        QTest::newRow("single label") << u"admin@localhost"_s << true;
        QTest::newRow("specials in local part") << u"a.b!#$%&'*+/=?^_`{|}~-@x.y"_s << true;
        // A domain label may have at most 63 characters; this row and the next stand on either
        // side of the limit.
        QTest::newRow("63-character label") << u"a@"_s + QString(63, u'b') + u".example"_s << true;
        QTest::newRow("64-character label") << u"a@"_s + QString(64, u'b') + u".example"_s << false;
        QTest::newRow("two @") << u"a@b@c.example"_s << false;
        QTest::newRow("trailing space") << u"a@b.example "_s << false;
        QTest::newRow("leading space") << u" a@b.example"_s << false;
        // In many regular expressions a closing $ also matches just before a final line feed. This
        // row demands that the whole text match.
        QTest::newRow("trailing line feed") << u"a@b.example\n"_s << false;
        QTest::newRow("label starting with hyphen") << u"a@-b.example"_s << false;
        QTest::newRow("label ending with hyphen") << u"a@b-.example"_s << false;
        QTest::newRow("empty label") << u"a@b..example"_s << false;
        QTest::newRow("trailing dot") << u"a@b.example."_s << false;
        QTest::newRow("no local part") << u"@b.example"_s << false;
        QTest::newRow("non-ASCII letter") << u"j\u00f6rg@b.example"_s << false;
        QTest::newRow("underscore in domain") << u"a@b_c.example"_s << false;
    }
    void matchesEmailPattern() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(address), valid);
    }

    void numbersNextContract_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("simple") << u"CTR-0001"_s << u"CTR-0002"_s;
        // The last run of digits is raised by one and keeps its leading zeros: 0099 becomes 0100.
        // Only a run made up of nines gets longer, as in the next row.
        QTest::newRow("carry keeps width") << u"CTR-0099"_s << u"CTR-0100"_s;
        QTest::newRow("carry grows") << u"CTR-9999"_s << u"CTR-10000"_s;
        QTest::newRow("last run only") << u"CTR-2026-018"_s << u"CTR-2026-019"_s;
        QTest::newRow("suffix kept") << u"A7b"_s << u"A8b"_s;
        QTest::newRow("digits only") << u"99"_s << u"100"_s;
        // Text without a digit starts the series at CTR-0001, whereas an empty number in the next
        // row is treated as if CTR-0001 were already taken.
        QTest::newRow("no digits") << u"Draft"_s << u"CTR-0001"_s;
        QTest::newRow("empty") << QString() << u"CTR-0002"_s;
        // Far beyond the range of a 64-bit integer, so the sum has to be carried out on the digits
        // as text.
        QTest::newRow("25 nines") << QString(25, u'9') << u"1"_s + QString(25, u'0');
        QTest::newRow("line breaks around") << u"A\n12\nB"_s << u"A\n13\nB"_s;
        // U+0663 is a digit to Unicode, and QChar::isDigit() would accept it; only 0 to 9 may
        // count here.
        QTest::newRow("non-ASCII digits are not digits") << u"N\u0663"_s << u"CTR-0001"_s;
        QTest::newRow("zero") << u"X0"_s << u"X1"_s;
    }
    void numbersNextContract() {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(nextContractNumber(number), next);
    }

    void addsOneToDigits() {
        // The helper takes digits alone. The carry moves left and adds a place only when it leaves
        // the first digit; for an empty string the result is that carry by itself.
        QCOMPARE(addOneToDigits(u"0"_s), u"1"_s);
        QCOMPARE(addOneToDigits(u"0099"_s), u"0100"_s);
        QCOMPARE(addOneToDigits(u"999"_s), u"1000"_s);
        QCOMPARE(addOneToDigits(QString()), u"1"_s);
    }

    void writesAmounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << u"$0.00"_s;
        // Negative zero is not less than zero, so a plain comparison would lose the sign that is
        // expected here.
        QTest::newRow("negative zero") << -0.0 << u"-$0.00"_s;
        QTest::newRow("thousands") << 5730.0 << u"$5,730.00"_s;
        QTest::newRow("millions, rounded down") << 1234567.891 << u"$1,234,567.89"_s;
        QTest::newRow("half a cent up") << 0.005 << u"$0.01"_s;
        QTest::newRow("carry into the integer") << 9.995 << u"$10.00"_s;
        QTest::newRow("carry into a new group") << 999999.999 << u"$1,000,000.00"_s;
        QTest::newRow("third digit only") << 1.234 << u"$1.23"_s;
        // Only the third decimal decides the rounding: in 1.2349 it is 4, so the cents stay at 23.
        QTest::newRow("later digits ignored") << 1.2349 << u"$1.23"_s;
        // The double nearest to 1.005 lies slightly below it, and rounding that binary value would
        // give 1.00. Rounding the shortest decimal text, which ends in 5, gives 1.01.
        QTest::newRow("shortest form, not binary") << 1.005 << u"$1.01"_s;
        QTest::newRow("negative") << -12.5 << u"-$12.50"_s;
        QTest::newRow("three digits, no comma") << 100.0 << u"$100.00"_s;
        // The shortest form of such a number uses an exponent, which has to be written out as
        // zeros before the commas are placed.
        QTest::newRow("1e21 expands") << 1e21 << u"$1,000,000,000,000,000,000,000.00"_s;
        QTest::newRow("1.5e21 expands") << 1.5e21 << u"$1,500,000,000,000,000,000,000.00"_s;
        // With a negative exponent the digits move behind the point; reading only the leading 1.5
        // would give $1.50.
        QTest::newRow("1.5e-7") << 1.5e-7 << u"$0.00"_s;
        QTest::newRow("tiny rounding up") << 0.0051 << u"$0.01"_s;
        // Values that are not finite have no digits to group, so they take a form with the
        // currency code in front.
        QTest::newRow("infinity") << inf << u"USD Infinity"_s;
        QTest::newRow("minus infinity") << -inf << u"USD -Infinity"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"USD NaN"_s;
    }
    void writesAmounts() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(amountText(amount), text);
    }

    void sampleIsValidAndFresh() {
        const ContractRecord sample = sampleContract();
        QCOMPARE(validateContract(sample), std::nullopt);
        // The sample's number holds two digit runs, the year and the counter, and only the counter
        // may move.
        QCOMPARE(nextContractNumber(sample.contractNumber), u"CTR-2026-019"_s);
        QCOMPARE(sample.effectiveDate, todayText());
        QCOMPARE(sample.clauses.size(), 7);
        QCOMPARE(sample.feedback.size(), 2);
        QCOMPARE(sample.feedback.at(0).date, todayText());
        QCOMPARE(sample.feedback.at(1).status, u"Resolved"_s);
        // Two line feeds make a postal address of three lines.
        QCOMPARE(sample.partyAAddress.count(u'\n'), 2);
        // The ending .example is reserved for documentation, so the sample cannot name a real
        // mailbox.
        QVERIFY(sample.partyAEmail.endsWith(u".example"_s));
        QVERIFY(sample.partyBEmail.endsWith(u".example"_s));
        // Its JSON form reads back unchanged, so loading it and saving it loses nothing.
        QCOMPARE(deepCopy(sample), sample);
    }

    void sampleHeadingsAndFeedbackAreLookedUp() {
        setTextLookup([](const QString& english, const TextParams&) { return u"<"_s + english + u">"_s; });
        const ContractRecord sample = sampleContract();
        const QList<AgreementSection> builtIn = builtInSections();
        // Reset before the first check: a failing QCOMPARE leaves the function at once, and the
        // brackets would then leak into later tests.
        setTextLookup({});
        QCOMPARE(sample.clauses.at(4).title, u"<Confidentiality>"_s);
        QVERIFY(!sample.clauses.at(4).body.startsWith(u'<'));
        QCOMPARE(sample.feedback.at(1).text,
                 u"<Correct the project duration from four weeks to five weeks.>"_s);
        // Area and resolution stay plain English even though the feedback text beside them is
        // looked up; section bodies likewise stay as they are.
        QCOMPARE(sample.feedback.at(1).area, u"Timeline & Deliverables"_s);
        QCOMPARE(sample.feedback.at(1).resolution, u"Timeline corrected to five weeks."_s);
        QCOMPARE(builtIn.at(0).title, u"<Services & Scope>"_s);
        QVERIFY(!builtIn.at(0).body.startsWith(u'<'));
    }
};

} // namespace covenly

// Runs the tests without a GUI application. The .moc include below is needed because a class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(covenly::ContractRulesTest)
#include "tst_contract_rules.moc"
