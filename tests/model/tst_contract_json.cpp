/*
 * Checks how a contract record turns into JSON and back, with the accent on what the reader does
 * with odd input. The way in is bytes through parseJsonText to a Json value, then fromJson to a
 * record; the way out is toJson, then compactJsonText. The helper read() runs the whole way in,
 * and most checks compare its result with a record or with JSON text written out again. Wrong
 * types, unknown values and overlong lists are expected to end in defaults or shorter lists, while
 * text that is not JSON is refused before a record is built.
 */
#include "model/ContractJson.h"
#include "model/DateText.h"
#include "model/JsonText.h"
#include "model/StoredSize.h"
#include "support/MaximalContract.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The record behind fixtures/model/small_record.json: quotes, a tab, a line break and non-ASCII text,
// an upper-case accent colour and one entry in each list.
ContractRecord fixtureRecord() {
    // These values and the fixture file have to change together, because writesExactCompactJson
    // compares the two byte for byte. Fields not set here keep the defaults of the struct.
    ContractRecord r;
    r.agreementType = u"Consulting Agreement"_s;
    r.contractNumber = u"CTR-2026-007"_s;
    r.agreementTitle = u"Brand \"Refresh\" Agreement"_s;
    r.effectiveDate = u"2026-03-01"_s;
    r.endDate = u"2026-12-31"_s;
    r.jurisdiction = u"Z\u00fcrich, Switzerland"_s;
    r.partyAName = u"Northstar Studio"_s;
    r.partyARepresentative = u"Ostrane"_s;
    r.partyAEmail = u"hello@northstar-studio.example"_s;
    r.partyAAddress = u"128 Market Street\nSan Francisco"_s;
    r.partyBName = u"Acme Creative Co."_s;
    r.partyBAddress = u"\u6771\u4eac"_s;
    r.partyASignatory = u"Ostrane"_s;
    r.partyASignatoryTitle = u"Creative Director"_s;
    r.partyBSignatory = u"Pellard"_s;
    r.accentColor = u"#A1B2C3"_s;
    r.templateName = u"modern"_s;
    r.logo = u"iVBORw0KGgo="_s;
    r.versionLabel = u"Version 2"_s;
    r.clauses = {{u"Scope"_s, u"Work \u2014 in\tphases."_s}};
    r.feedback = {{u"2026-03-02"_s, u"Scope"_s, u"Tighten wording"_s, u"In review"_s, QString()}};
    SavedVersion v;
    v.label = u"Version 1"_s;
    v.note = u"First"_s;
    // The optional is dereferenced without a test, so this text must stay one that
    // parseIsoDateTime reads. It has no zone, which makes it a local time, and six fraction digits
    // that must all survive the round trip.
    v.savedAt = *parseIsoDateTime(u"2026-03-14T09:26:53.589793"_s);
    // A snapshot is held as free JSON. The 5 stored here is the value
    // deepCopyNormalisesAndSharesNothing looks for after it has changed the source.
    v.data = Json::parse(R"({"agreementTitle":"Old","clauses":[],"n":5})");
    r.versions = {v};
    return r;
}

// COVENLY_FIXTURES has to be a string literal, since it is joined to the next one at compile time.
// A missing file ends the whole run through qFatal: the QVERIFY macros leave a function by a plain
// return, which does not fit a helper that returns a value.
QByteArray readFixture(const char* name) {
    QFile file(QStringLiteral(COVENLY_FIXTURES "/model/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

// Meant for input that is valid JSON, whatever its shape; text the parser refuses ends the run
// here. Tests of refusal therefore call parseJsonText themselves.
ContractRecord read(const QByteArray& text) {
    const std::optional<Json> json = parseJsonText(text);
    if (!json) {
        qFatal("bad test input %s", text.constData());
    }
    return fromJson(*json);
}

// A JSON array of `count` section objects.
QByteArray sections(int count, const QByteArray& between = {}) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        // The extra text goes after the comma and before each object, so it must bring its own
        // trailing comma. With count 2 and "1," the result holds 1, S0, 1, S1, that is four
        // elements of which two are objects.
        out += (i ? "," : "") + between + "{\"title\":\"S" + QByteArray::number(i) + "\",\"body\":\"b\"}";
    }
    return out + "]";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row.
class ContractJsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The comparison covers key order, escaping and the absence of white space, so even a line
    // feed at the end of the fixture file would fail it.
    void writesExactCompactJson() {
        QCOMPARE(compactJsonText(toJson(fixtureRecord())), readFixture("small_record.json"));
    }

    void readsBackWhatItWrites() {
        const ContractRecord r = fixtureRecord();
        // This check never passes through text, whereas the next one starts from the stored bytes.
        // If only the next one fails, the cause lies in parsing or in the fixture and not in the
        // field mapping.
        QCOMPARE(fromJson(toJson(r)), r);
        QCOMPARE(read(readFixture("small_record.json")), r);
        QCOMPARE(deepCopy(r), r);
        const ContractRecord blank = blankContract();
        QCOMPARE(fromJson(toJson(blank)), blank);
    }

    void emptyObjectAndNonObjectsGiveBlankRecord() {
        const ContractRecord blank = blankContract();
        // The defaults are pinned by value first. The comparisons further down would pass with
        // other defaults too, as long as both sides used the same ones.
        QCOMPARE(blank.effectiveDate, todayText());
        QCOMPARE(blank.clauses.size(), 5);
        QCOMPARE(blank.clauses.at(4).title, u"Termination"_s);
        QCOMPARE(blank.agreementType, u"Service Agreement"_s);
        QCOMPARE(blank.versionLabel, u"Working draft"_s);
        QCOMPARE(read("{}"), blank);
        // An array, a string and null are proper JSON values without the shape of a record, so
        // they take the same way out as an empty object.
        QCOMPARE(fromJson(Json::array()), blank);
        QCOMPARE(fromJson(Json("text")), blank);
        QCOMPARE(fromJson(Json()), blank);
    }

    // Each row reads one object and compares the JSON form of one field of the result.
    void readsFields_data() {
// moc misreads some of these raw strings; it only needs the declaration.
#ifndef Q_MOC_RUN
        QTest::addColumn<QByteArray>("input");
        // This is the key in the written JSON, which can differ from the struct member: the text
        // under template is held in templateName.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected"); // TODAY stands for todayText()

        // A key that is present wins over the default list, even when its value is empty, a string
        // or null. Only a missing key, as in {}, brings in the five default sections.
        QTest::newRow("clauses empty")
            << QByteArray(R"({"clauses":[]})") << QByteArray("clauses") << QByteArray("[]");
        QTest::newRow("clauses string")
            << QByteArray(R"({"clauses":"x"})") << QByteArray("clauses") << QByteArray("[]");
        QTest::newRow("clauses null")
            << QByteArray(R"({"clauses":null})") << QByteArray("clauses") << QByteArray("[]");
        // Inside a section, numbers and booleans are turned into text and null into empty text.
        // Top-level fields are stricter, as the partyAName row shows.
        QTest::newRow("section title number, body bool, null")
            << QByteArray(R"({"clauses":[{"title":42,"body":true},{"title":null,"body":1.5}]})")
            << QByteArray("clauses")
            << QByteArray(R"([{"title":"42","body":"true"},{"title":"","body":"1.5"}])");
        QTest::newRow("one-digit month") << QByteArray(R"({"effectiveDate":"2026-1-5"})")
                                         << QByteArray("effectiveDate") << QByteArray(R"("TODAY")");
        // The day is checked against 1 to 31 and not against the length of the month, so this text
        // passes and is stored unchanged, not carried over to March. Month 13 is refused and gives
        // today's date.
        QTest::newRow("Feb 30 kept as written")
            << QByteArray(R"({"effectiveDate":"2026-02-30"})") << QByteArray("effectiveDate")
            << QByteArray(R"("2026-02-30")");
        QTest::newRow("month 13") << QByteArray(R"({"effectiveDate":"2026-13-01"})")
                                  << QByteArray("effectiveDate") << QByteArray(R"("TODAY")");
        QTest::newRow("effective date number") << QByteArray(R"({"effectiveDate":20260101})")
                                               << QByteArray("effectiveDate") << QByteArray(R"("TODAY")");
        // The end date falls back to empty text, unlike the effective date, which falls back to
        // today.
        QTest::newRow("end date number")
            << QByteArray(R"({"endDate":20260101})") << QByteArray("endDate") << QByteArray("\"\"");
        QTest::newRow("end date kept") << QByteArray(R"({"endDate":"2027-01-31"})") << QByteArray("endDate")
                                       << QByteArray(R"("2027-01-31")");
        QTest::newRow("accent upper case kept") << QByteArray(R"({"accentColor":"#A1B2C3"})")
                                                << QByteArray("accentColor") << QByteArray(R"("#A1B2C3")");
        QTest::newRow("accent without #") << QByteArray(R"({"accentColor":"A1B2C3"})")
                                          << QByteArray("accentColor") << QByteArray(R"("#036efc")");
        QTest::newRow("accent three digits") << QByteArray(R"({"accentColor":"#abc"})")
                                             << QByteArray("accentColor") << QByteArray(R"("#036efc")");
        // The first seven characters alone would be a valid colour. The row catches a pattern
        // whose end anchor also matches just before a final line feed.
        QTest::newRow("accent with line feed") << QByteArray(R"({"accentColor":"#abcdef\n"})")
                                               << QByteArray("accentColor") << QByteArray(R"("#036efc")");
        // Template names are matched with regard to case, and an unknown one becomes classic.
        QTest::newRow("template Modern")
            << QByteArray(R"({"template":"Modern"})") << QByteArray("template") << QByteArray(R"("classic")");
        QTest::newRow("template minimal") << QByteArray(R"({"template":"minimal"})") << QByteArray("template")
                                          << QByteArray(R"("minimal")");
        // A top-level field takes strings only; a number gives the field's default, which is empty
        // text here and "CTR-0001" for the contract number.
        QTest::newRow("top-level number is not text")
            << QByteArray(R"({"partyAName":42})") << QByteArray("partyAName") << QByteArray("\"\"");
        QTest::newRow("signatory title bool") << QByteArray(R"({"partyBSignatoryTitle":true})")
                                              << QByteArray("partyBSignatoryTitle") << QByteArray("\"\"");
        QTest::newRow("contract number null") << QByteArray(R"({"contractNumber":null})")
                                              << QByteArray("contractNumber") << QByteArray(R"("CTR-0001")");
        QTest::newRow("agreement type number")
            << QByteArray(R"({"agreementType":3})") << QByteArray("agreementType")
            << QByteArray(R"("Service Agreement")");
        // An empty string is still a string and is kept. Only a value of another type, as in the
        // next row, brings the default label back.
        QTest::newRow("empty version label stays")
            << QByteArray(R"({"versionLabel":""})") << QByteArray("versionLabel") << QByteArray("\"\"");
        QTest::newRow("version label number")
            << QByteArray(R"({"versionLabel":2})") << QByteArray("versionLabel")
            << QByteArray(R"("Working draft")");
        // Three rules meet in one item: the status must match in case or becomes Open, a date that
        // is not a string becomes empty, and the area is turned into text like a section title.
        QTest::newRow("feedback status lower case, date number")
            << QByteArray(R"({"feedback":[{"status":"resolved","date":20260101,"area":7}]})")
            << QByteArray("feedback")
            << QByteArray(R"([{"date":"","area":"7","text":"","status":"Open","resolution":""}])");
        // The bare 3 is dropped because it is not an object. The date is kept as written although
        // February has no day 30.
        QTest::newRow("feedback kept as written")
            << QByteArray(R"({"feedback":[{"date":"2026-02-30","status":"Declined","text":"No"},3]})")
            << QByteArray("feedback")
            << QByteArray(
                   R"([{"date":"2026-02-30","area":"","text":"No","status":"Declined","resolution":""}])");
        QTest::newRow("feedback not an array")
            << QByteArray(R"({"feedback":{}})") << QByteArray("feedback") << QByteArray("[]");
        // Only an entry whose data is an object counts as a version. Of the four elements the
        // first has no data, the second has a string and the third is a number; the last is kept,
        // with a default label because it has none.
        QTest::newRow("versions without usable data dropped")
            << QByteArray(R"({"versions":[{"label":"a"},{"label":"b","data":"x"},7,)"
                          R"({"data":{},"savedAt":"2026-03-14T09:26:53.589793"}]})")
            << QByteArray("versions")
            << QByteArray(
                   R"([{"label":"Saved version","note":"","savedAt":"2026-03-14T09:26:53.589793","data":{}}])");
        // The offset is taken off the time, so 09:26:53+01:00 is stored as 08:26:53 with a Z.
        // Label and note become text, but the null inside data has to stay null, since a snapshot
        // is not normalised.
        QTest::newRow("version savedAt in UTC, label number")
            << QByteArray(R"({"versions":[{"label":3,"note":null,"data":{"k":[1,{"x":null}]},)"
                          R"("savedAt":"2026-03-14T09:26:53+01:00"}]})")
            << QByteArray("versions")
            << QByteArray(
                   R"([{"label":"3","note":"","savedAt":"2026-03-14T08:26:53.000Z","data":{"k":[1,{"x":null}]}}])");
        QTest::newRow("logo not Base64")
            << QByteArray(R"({"logo":"iVBOR*0KGgo="})") << QByteArray("logo") << QByteArray("\"\"");
        // The minus sign and the underscore belong to the URL-safe alphabet of Base64; only the
        // standard one is accepted.
        QTest::newRow("logo URL-safe letters")
            << QByteArray(R"({"logo":"ab-_"})") << QByteArray("logo") << QByteArray("\"\"");
        QTest::newRow("logo with line break")
            << QByteArray(R"({"logo":"QUJD\nQUJD"})") << QByteArray("logo") << QByteArray("\"\"");
        // Fill characters may only end the text. Each half here would be valid alone, so checking
        // group by group is not enough.
        QTest::newRow("logo fill in the middle")
            << QByteArray(R"({"logo":"QQ==QUJD"})") << QByteArray("logo") << QByteArray("\"\"");
        QTest::newRow("logo padded") << QByteArray(R"({"logo":"QUI="})") << QByteArray("logo")
                                     << QByteArray(R"("QUI=")");
        QTest::newRow("logo number") << QByteArray(R"({"logo":1234})") << QByteArray("logo")
                                     << QByteArray("\"\"");
#endif
    }

    void readsFields() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        // The date is put in when the row runs, and every occurrence of the word is replaced, so
        // an expected text must not contain TODAY for another reason.
        expected.replace("TODAY", todayText().toUtf8());
        // Writing the record out again lets one bytes column stand for strings and lists alike.
        const Json written = toJson(read(input));
        QCOMPARE(compactJsonText(written.at(key.toStdString())), expected);
    }

    void listsKeepTheirFirstEntries() {
        // Titles run from S0 to S44; the first 40 are kept, so the last one left is S39.
        ContractRecord r = read("{\"clauses\":" + sections(45) + "}");
        QCOMPARE(r.clauses.size(), 40);
        QCOMPARE(r.clauses.last().title, u"S39"_s);

        // Elements that are not objects do not use up the limit.
        r = read("{\"clauses\":" + sections(40, "1,") + "}");
        // The array has 80 elements, half of them numbers. A limit that counted every element
        // would stop at S19.
        QCOMPARE(r.clauses.size(), 40);
        QCOMPARE(r.clauses.last().title, u"S39"_s);

        QByteArray feedback = "[";
        // The texts run from 0 to 60, which is one item over the limit of 60, so the item with
        // text 59 must end the list.
        for (int i = 0; i < 61; ++i) {
            feedback += (i ? ",{\"text\":\"" : "{\"text\":\"") + QByteArray::number(i) + "\"}";
        }
        r = read("{\"feedback\":" + feedback + "]}");
        QCOMPARE(r.feedback.size(), 60);
        QCOMPARE(r.feedback.last().text, u"59"_s);

        // The limit applies after unusable versions are dropped.
        QByteArray versions = "[{\"label\":\"no data\"}";
        // These are V0 to V24 behind one unusable entry. Cutting to 20 before dropping that entry
        // would leave V18 at the end instead of V19.
        for (int i = 0; i < 25; ++i) {
            versions += ",{\"label\":\"V" + QByteArray::number(i) + "\",\"data\":{}}";
        }
        r = read("{\"versions\":" + versions + "]}");
        QCOMPARE(r.versions.size(), 20);
        QCOMPARE(r.versions.first().label, u"V0"_s);
        QCOMPARE(r.versions.last().label, u"V19"_s);
    }

    void logoLengthLimit() {
        // 307,200 characters of valid Base64 are kept, one group more is refused.
        const QByteArray kept(307200, 'A');
        QCOMPARE(read("{\"logo\":\"" + kept + "\"}").logo.size(), 307200);
        // 307,204 characters are still whole groups of four with proper fill, so length is the
        // only ground for refusing this one. The next text, of 307,201, also breaks the grouping.
        const QByteArray tooLong = QByteArray(307200, 'A') + "QQ==";
        QCOMPARE(read("{\"logo\":\"" + tooLong + "\"}").logo, QString());
        const QByteArray oneOver = QByteArray(307201, 'A');
        QCOMPARE(read("{\"logo\":\"" + oneOver + "\"}").logo, QString());
    }

    void unreadableSavedTimeBecomesNow() {
        // The first version has a time that cannot be read and the second has none; both must stay
        // in the list.
        const ContractRecord r = read(R"({"versions":[{"data":{},"savedAt":"last week"},{"data":{}}]})");
        QCOMPARE(r.versions.size(), 2);
        const Timestamp now = Timestamp::nowLocal();
        for (const SavedVersion& v : r.versions) {
            // A local wall-clock time taken moments before.
            QVERIFY(!v.savedAt.utc);
            // The difference is counted in microseconds, so the bound is five seconds.
            QVERIFY(qAbs((now.wallClock - v.savedAt.wallClock).count()) < 5'000'000);
        }
    }

    void deepCopyNormalisesAndSharesNothing() {
        ContractRecord r = fixtureRecord();
        r.accentColor = u"blue"_s;
        r.templateName = u"fancy"_s;
        r.effectiveDate = u"tomorrow"_s;
        // Copying applies the same rules as reading: the three unusable values come out as
        // defaults, while the untouched fields stay equal.
        const ContractRecord copy = deepCopy(r);
        QCOMPARE(copy.accentColor, u"#036efc"_s);
        QCOMPARE(copy.templateName, u"classic"_s);
        QCOMPARE(copy.effectiveDate, todayText());
        QCOMPARE(copy.versions, r.versions);
        QCOMPARE(copy.partyBAddress, r.partyBAddress);

        // The source is changed after the copy was taken. A snapshot shared by both records would
        // show 6 in the copy.
        r.versions[0].data["n"] = 6;
        QVERIFY(copy.versions.at(0).data.at("n") == Json(5));
    }

    // U+FEFF at the start of a text is a character like any other, never a byte-order mark to drop; a
    // lone surrogate has no UTF-8 form and is written as U+FFFD, the way the store writes it.
    void keepsLeadingFeffAndReplacesLoneSurrogates() {
        const QString feff = u"\ufeff"_s;
        ContractRecord r = fixtureRecord();
        r.agreementTitle = feff + r.agreementTitle;
        r.partyAName = feff + r.partyAName;
        r.clauses[0].title = feff + r.clauses[0].title;
        // A body made of this one character must not come back empty.
        r.clauses[0].body = feff;
        r.feedback[0].text = feff + r.feedback[0].text;
        r.versions[0].note = feff + r.versions[0].note;
        QCOMPARE(fromJson(toJson(r)), r);
        QCOMPARE(deepCopy(r), r);
        QCOMPARE(read(compactJsonText(toJson(r))), r);
        // The bytes EF BB BF are U+FEFF in UTF-8. The last hex escape ends only because N is not a
        // hex digit; a name starting with A to F would be drawn into it.
        QVERIFY(compactJsonText(toJson(r)).contains("\"partyAName\":\"\xef\xbb\xbfNorthstar Studio\""));

        const QString lone = u"Acme "_s + QChar(0xD800) + u" Co"_s;
        r.partyBName = lone;
        // The party name has a high surrogate without its low half, this body a low one without
        // its high half, so both kinds are covered.
        r.clauses[0].body = QChar(0xDC00) + u"tail"_s;
        const QByteArray text = compactJsonText(toJson(r));
        QVERIFY(text.contains("\"partyBName\":\"Acme \xef\xbf\xbd Co\""));
        // No text in the record has a question mark of its own, so one found here would come from
        // an encoder that puts ? in place of the surrogate.
        QVERIFY(!text.contains('?'));
        const ContractRecord copy = deepCopy(r);
        QCOMPARE(copy.partyBName, u"Acme \ufffd Co"_s);
        QCOMPARE(copy.clauses[0].body, u"\ufffdtail"_s);
        QCOMPARE(copy.partyAName, r.partyAName);
    }

    void bytesAfterTheValueAreNotJson_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a word") << "{} x"_ba;
        QTest::newRow("a second object") << "{}{}"_ba;
        QTest::newRow("a closing bracket") << "[]]"_ba;
        // The _ba suffix takes the length from the literal and so keeps the NUL. A QByteArray
        // built from a plain char pointer would stop there and leave a valid {}.
        QTest::newRow("NUL") << "{}\0"_ba;
        QTest::newRow("NUL and an object") << "{}\0{\"a\":1}"_ba;
        // Here the NUL is inside the value: JSON allows control characters in a string only in
        // escaped form.
        QTest::newRow("NUL inside a string") << "{\"a\":\"b\0c\"}"_ba;
        QTest::newRow("NUL after white space") << "[1] \0 "_ba;
    }

    void bytesAfterTheValueAreNotJson() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parseJsonText(bytes).has_value());
    }

    // Large containers are read in linear time (timed by bench_json); here, that the reader builds the
    // same values as the library's own: order kept, a repeated key keeps its first place with the last value.
    void readsLargeContainersAsTheLibraryDoes() {
        QByteArray keys = "{";
        // The keys run from k0 to k69 and then k0 to k29 again, so k5 is written with 5 and later
        // with 75. That leaves 70 members, k0 still first and k5 holding 75.
        for (int i = 0; i < 100; ++i)
            keys += "\"k" + QByteArray::number(i % 70) + "\":" + QByteArray::number(i) + (i < 99 ? "," : "}");
        const QByteArray text = "[" + keys + ",{},[[],{\"a\":null}],\"s\",1.5,-2,true]";
        const std::optional<Json> parsed = parseJsonText(text);
        QVERIFY(parsed.has_value());
        QVERIFY(*parsed == Json::parse(text.begin(), text.end()));
        QCOMPARE(parsed->at(0).size(), size_t(70));
        QVERIFY(parsed->at(0).begin().key() == "k0");
        QVERIFY(parsed->at(0).at("k5") == Json(75));
    }

    void nestingIsLimited() {
        // Each bracket pair is one level, the outermost included, and the limit itself is still
        // allowed.
        const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
        QVERIFY(parseJsonText(nested(kMaxJsonDepth)).has_value());
        QVERIFY(!parseJsonText(nested(kMaxJsonDepth + 1)).has_value());
    }

    void parsesJsonTextSafely() {
        QVERIFY(!parseJsonText("{").has_value());
        QVERIFY(!parseJsonText("").has_value());
        QVERIFY(!parseJsonText("{} x").has_value());
        // The byte FF occurs nowhere in valid UTF-8.
        QVERIFY(!parseJsonText("{\"a\":\"\xff\"}").has_value()); // not UTF-8
        QVERIFY(parseJsonText(" {\"a\":1} ").has_value());
        // Control characters are escaped, everything else written as UTF-8.
        QCOMPARE(compactJsonText(Json(toUtf8String(u"a\u0001\"\\/\u00e9"_s))),
                 QByteArray("\"a\\u0001\\\"\\\\/\xc3\xa9\""));
    }

    // Whatever the user types, the largest record the editor can make stays within the size the store
    // must always accept for it, and it reads back whole.
    void largestRecordFitsItsBound_data() {
        QTest::addColumn<char16_t>("fill");
        QTest::newRow("ASCII") << u'x';
        QTest::newRow("quotes, two bytes each") << u'"';
        QTest::newRow("euro signs, three bytes each") << u'\u20ac';
        // Each of these is written as a backslash, a u and four digits, twice the size of a euro
        // sign.
        QTest::newRow("control characters, six bytes each") << u'\u0001';
    }

    void largestRecordFitsItsBound() {
        QFETCH(char16_t, fill);
        const ContractRecord largest = testing::maximalContract(fill);
        const QByteArray text = compactJsonText(toJson(largest));
        QVERIFY2(text.size() <= kMaxRecordJsonBytes, QByteArray::number(text.size()).constData());
        // Equality also shows that none of the reader's own limits on lists and lengths cuts into
        // a record of this size.
        QCOMPARE(read(text), largest);
    }
};

} // namespace covenly

// No GUI application is created, so the tests run without a display. The class with Q_OBJECT is
// defined in this source file, which is why the output of moc is included after it.
QTEST_GUILESS_MAIN(covenly::ContractJsonTest)
#include "tst_contract_json.moc"
