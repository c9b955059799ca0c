// The lookup rules, the language table and the choice of the system language, without the singleton.

#include "l10n/CatalogueText.h"
#include "l10n/SupportedLanguages.h"
#include "l10n/SystemLanguage.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;

// The functions under test get their catalogue, JSON or language list as arguments, so nothing has
// to be loaded or reset between rows. Qt Test runs a slot once for each row of the "_data" slot
// with its name.
class TextLookupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void translate_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QVariantList>("params"); // name, value, name, value ...
        QTest::addColumn<QString>("expected");

        QTest::newRow("found") << u"Save"_s << QVariantList{} << u"Speichern"_s;
        QTest::newRow("absent stays English") << u"Cancel"_s << QVariantList{} << u"Cancel"_s;
        // The sentence itself is no key. With 150 replaced by "{n}" it becomes "Logo must be {n}
        // KB or smaller.", which is one, and 150 is put back into the German text.
        QTest::newRow("number fallback") << u"Logo must be 150 KB or smaller."_s << QVariantList{}
                                         << u"Das Logo darf höchstens 150 KB groß sein."_s;
        // "1,250.50" counts as one number, which gives the key "Up to {n} of 3". The 3 stays as it
        // is, and the number returns exactly as written.
        QTest::newRow("first number only, with separators")
            << u"Up to 1,250.50 of 3"_s << QVariantList{} << u"Bis zu 1,250.50 von 3"_s;
        // Here the first number is 3, and "Up to {n} of 1,250.50" is no key, so the text stays
        // English.
        QTest::newRow("second number not tried")
            << u"Up to 3 of 1,250.50"_s << QVariantList{} << u"Up to 3 of 1,250.50"_s;
        // Any parameter switches the number fallback off, even one such as x that the text does
        // not use.
        QTest::newRow("no fallback with params")
            << u"Logo must be 150 KB or smaller."_s << QVariantList{u"x"_s, 1}
            << u"Logo must be 150 KB or smaller."_s;
        QTest::newRow("non-ASCII digits are no number")
            << u"Logo must be ١٥٠ KB or smaller."_s << QVariantList{} << u"Logo must be ١٥٠ KB or smaller."_s;
        QTest::newRow("placeholders in any order")
            << u"{a} before {b}"_s << QVariantList{u"a"_s, u"1"_s, u"b"_s, 2} << u"2 nach 1"_s;
        // The translation is still used, and the placeholder without a value stays visible in it.
        QTest::newRow("missing value stays as written")
            << u"{a} before {b}"_s << QVariantList{u"a"_s, u"1"_s} << u"{b} nach 1"_s;
        // The text has no translation, but its placeholders are filled. First a turns "Cancel {a}"
        // into "Cancel {b}", then b turns that into "Cancel x", so the order of the parameters
        // matters.
        QTest::newRow("filled one after the other")
            << u"Cancel {a}"_s << QVariantList{u"a"_s, u"{b}"_s, u"b"_s, u"x"_s} << u"Cancel x"_s;
        // The direct lookup succeeds, so no number was taken out and "{n}" is left standing in the
        // result.
        QTest::newRow("key containing {n} used directly")
            << u"Up to {n} of 3"_s << QVariantList{} << u"Bis zu {n} von 3"_s;
    }

    void translate() {
        QFETCH(QString, english);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        const Catalogue catalogue{
            {u"Save"_s, u"Speichern"_s},
            {u"Logo must be {n} KB or smaller."_s, u"Das Logo darf höchstens {n} KB groß sein."_s},
            {u"Up to {n} of 3"_s, u"Bis zu {n} von 3"_s},
            {u"{a} before {b}"_s, u"{b} nach {a}"_s},
        };
        // Turns the flat list into pairs: a, 1, b, 2 becomes (a, 1) and (b, 2). The bound i + 1
        // keeps the loop from reading past the end of an odd list.
        TextParams values;
        for (qsizetype i = 0; i + 1 < params.size(); i += 2) {
            values.emplace_back(params[i].toString(), params[i + 1]);
        }
        QCOMPARE(translateText(catalogue, english, values), expected);
    }

    // With no entries the English text itself is the result, but placeholders are filled just as
    // in a translation.
    void emptyCatalogueOnlyFillsPlaceholders() {
        const QString update =
            u"Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are."_s;
        QCOMPARE(
            translateText({}, update, {{u"v"_s, u"1.0.5"_s}, {u"cur"_s, u"1.0.4"_s}}),
            u"Version 1.0.5 is ready (you have 1.0.4). Download and install it over this one; your records stay as they are."_s);
        QCOMPARE(
            translateText({}, update, {{u"v"_s, u"1.0.5"_s}}),
            u"Version 1.0.5 is ready (you have {cur}). Download and install it over this one; your records stay as they are."_s);
        // English has no catalogue, so "{n}" keys are never tried there.
        QCOMPARE(translateText({}, u"Up to {n} of 3"_s, {}), u"Up to {n} of 3"_s);
        QCOMPARE(translateText({}, u"Logo must be 150 KB or smaller."_s, {}),
                 u"Logo must be 150 KB or smaller."_s);
    }

    void findFirstNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("separators") << u"Up to 1,250.50 of 3"_s << u"1,250.50"_s;
        // Separators after the first digit belong to the number, so the full stop of the sentence
        // goes with it.
        QTest::newRow("trailing full stop") << u"Limit is 40."_s << u"40."_s;
        // A number has to begin with a digit, so the point before the 5 is left out.
        QTest::newRow("leading separator not part") << u"a .5 b"_s << u"5"_s;
        QTest::newRow("none") << u"No digits"_s << QString();
    }

    void findFirstNumber() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        qsizetype length = 0;
        // The test slot has the same name and hides the function, hence the namespace. A negative
        // start means that no number was found.
        const qsizetype start = covenly::findFirstNumber(text, &length);
        QCOMPARE(start < 0 ? QString() : text.mid(start, length), number);
    }

    void parseCatalogue_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("keys");
        // Members that are empty or no strings are skipped without failing the file; only "Save"
        // is left.
        QTest::newRow("ignored members")
            << QByteArray(
                   R"({"Save":"Speichern","Empty":"","Number":5,"Null":null,"List":["x"],"Object":{}})")
            << true << QStringList{u"Save"_s};
        QTest::newRow("invalid JSON") << QByteArray(R"({"Save": "Speichern",)") << false << QStringList{};
        QTest::newRow("array") << QByteArray(R"(["Save"])") << false << QStringList{};
        // The byte c3 opens a two-byte sequence, and 28 cannot continue it.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"Save\": \"\xc3\x28\"}") << false << QStringList{};
        // No bytes at all is a failure, while the empty object in the next row is a valid
        // catalogue without entries.
        QTest::newRow("empty file") << QByteArray() << false << QStringList{};
        QTest::newRow("empty object") << QByteArray("{}") << true << QStringList{};
    }

    void parseCatalogue() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QStringList, keys);
        // Starts as the opposite of the expected value, so the test fails if the parser never sets
        // it.
        bool parsed = !ok;
        const Catalogue catalogue = covenly::parseCatalogue(json, &parsed);
        QCOMPARE(parsed, ok);
        QStringList found = catalogue.keys();
        // Sorted so that the comparison does not depend on the order in which the catalogue
        // returns its keys.
        found.sort();
        QCOMPARE(found, keys);
    }

    void languageTable() {
        const auto& languages = supportedLanguages();
        QStringList codes;
        for (const auto& language : languages) {
            codes << language.code;
            QCOMPARE(language.rightToLeft, language.code == u"ar"_s || language.code == u"ur"_s);
        }
        // Fixes the order as well as the content: English first, then the others by code. It also
        // makes sure there are 17 entries before the fixed positions below are read.
        QCOMPARE(codes,
                 (QStringList{u"en"_s, u"ar"_s, u"bn"_s, u"de"_s, u"es"_s, u"fr"_s, u"hi"_s, u"id"_s, u"ja"_s,
                              u"ko"_s, u"pt"_s, u"ru"_s, u"sw"_s, u"tr"_s, u"ur"_s, u"vi"_s, u"zh"_s}));
        QCOMPARE(languages[1].nativeName, u"العربية"_s);
        QCOMPARE(languages[7].nativeName, u"Bahasa Indonesia"_s);
        QCOMPARE(languages[16].nativeName, u"中文"_s);
    }

    void normaliseLanguageCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("supported") << u"ur"_s << u"ur"_s;
        QTest::newRow("unknown") << u"nl"_s << u"en"_s;
        QTest::newRow("empty") << QString() << u"en"_s;
        // Only the exact codes of the table are taken here. A tag with a region falls back to
        // English, whereas systemDefaultLanguage cuts the region off.
        QTest::newRow("with region") << u"de-DE"_s << u"en"_s;
        QTest::newRow("withdrawn code is not a code") << u"in"_s << u"en"_s;
    }

    void normaliseLanguageCode() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(covenly::normaliseLanguageCode(code), expected);
    }

    void systemDefaultLanguage_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("expected");
        // The first entry that leads to a supported language wins, with its region ignored;
        // English in second place does not matter.
        QTest::newRow("fr-CA then en-US") << QStringList{u"fr-CA"_s, u"en-US"_s} << u"fr"_s;
        QTest::newRow("only nl") << QStringList{u"nl"_s} << u"en"_s;
        QTest::newRow("unsupported first is skipped") << QStringList{u"nl-BE"_s, u"de-AT"_s} << u"de"_s;
        // The old code for Indonesian is understood in the system's list, unlike in
        // normaliseLanguageCode.
        QTest::newRow("in means Indonesian") << QStringList{u"in-ID"_s} << u"id"_s;
        QTest::newRow("iw is Hebrew, unsupported") << QStringList{u"iw"_s, u"ja-JP"_s} << u"ja"_s;
        QTest::newRow("tl is Filipino, unsupported") << QStringList{u"tl"_s} << u"en"_s;
        // The underscore form is read like the hyphen form, and the encoding after the point is
        // dropped.
        QTest::newRow("POSIX form") << QStringList{u"pt_BR.UTF-8"_s} << u"pt"_s;
        QTest::newRow("script subtag") << QStringList{u"zh-Hant-TW"_s} << u"zh"_s;
        QTest::newRow("three-letter code") << QStringList{u"deu"_s} << u"de"_s;
        QTest::newRow("Swahili of Kenya") << QStringList{u"swh"_s} << u"sw"_s;
        QTest::newRow("upper case") << QStringList{u"KO-kr"_s} << u"ko"_s;
        // None of these three names a language, the empty entry included, so the search ends at
        // English.
        QTest::newRow("C locale") << QStringList{u"C"_s, u"*"_s, QString()} << u"en"_s;
        QTest::newRow("nothing") << QStringList{} << u"en"_s;
    }

    void systemDefaultLanguage() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, expected);
        QCOMPARE(covenly::systemDefaultLanguage(preferred), expected);
    }
};

// Needs no widgets or windows, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TextLookupTest)
#include "tst_text_lookup.moc"
