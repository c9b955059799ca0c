/*
 * Tests the catalogue scanner and checker on small inputs with known answers, then uses both on
 * the app sources and the shipped catalogue files. The texts scanned from the sources and the
 * hand-kept run-time keys together form the set each non-English catalogue has to match. A
 * separate test holds that hand-kept list to the sources in both directions, so it can neither go
 * stale nor miss a composed text. The tests share only that constant list and can run in any
 * order.
 */
#include "CatalogueCheck.h"

#include "l10n/SupportedLanguages.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;

namespace {

// A file that cannot be opened reads as empty, which is not valid JSON, so checkCatalogue reports
// it as an error and does not pass it.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keys the sources use without writing them as one literal. Each needs its reason.
struct RunTimeKey {
    QString key;
    // Shown in the failure message when the entry no longer matches the sources.
    const char* reason;
};

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<RunTimeKey>& runTimeKeys() {
    static const QList<RunTimeKey> keys{
        {u"Now editing: Working draft"_s,
         "Versions card subtitle: \"Now editing: \" + the version label, for the draft's own label"},
        {u"Now editing: Version {n}"_s,
         "Versions card subtitle for an opened version (\"Version 3\"), reached through the number fallback"},
        {u"Logo must be {n} MB or smaller."_s, "number fallback of the logo size message"},
        {u"PNG, JPG or WebP, up to {n} MB"_s, "number fallback of the logo caption"},
    };
    return keys;
}

QStringList runTimeKeyTexts() {
    QStringList texts;
    for (const RunTimeKey& entry : runTimeKeys()) {
        texts << entry.key;
    }
    return texts;
}

} // namespace

class CatalogueCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scannerFindsKeysAsWritten() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file sits one folder down to show that the scan descends into subfolders.
        QDir().mkpath(dir.path() + u"/sub"_s);
        QFile file(dir.path() + u"/sub/Screen.cpp"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("label->setText(uiText(u\"Save\"_s));\n"
                   "hint(uiText(u\"Say \\\"hi\\\" {v}\"_s, {{u\"v\"_s, 1}}));\n"
                   "other(uiText(\n    u\"Saving\u2026\"_s));\n"
                   "notAKey(uiTextFor(u\"x\"_s));\n"
                   "later(uiTextKey(u\"Looked up later\"_s));\n"
                   "notice(uiText(u\"Two lines \"\n           u\"joined.\"_s));\n"
                   "subtitle(uiText(u\"Now editing: \"_s + label));\n");
        file.close();
        const SourceTexts texts = scanUiTexts(dir.path());
        // The list is in sorted order, not in the order of the file. "Now editing: " is absent
        // because the + after it makes it a prefix.
        QCOMPARE(texts.keys, (QStringList{u"Looked up later"_s, u"Save"_s, u"Saving…"_s, u"Say \"hi\" {v}"_s,
                                          u"Two lines joined."_s}));
        QCOMPARE(texts.composedPrefixes, QStringList{u"Now editing: "_s});
    }

    // Every catalogue translates every text of the sources, and nothing else, with the same placeholders.
    void shippedCatalogues() {
        const SourceTexts texts = scanUiTexts(QStringLiteral(COVENLY_SOURCE_DIR "/app"));
        // A wrong folder gives an empty scan and no error; without this stop, ordinary catalogue
        // keys would all be reported as unused.
        QVERIFY2(!texts.keys.isEmpty(), "no uiText keys found in the sources");
        const QStringList extra = runTimeKeyTexts();
        qInfo("%lld texts in the sources, %lld run-time keys", static_cast<long long>(texts.keys.size()),
              static_cast<long long>(extra.size()));
        // Collected over all languages and checked once at the end, since a QVERIFY inside the
        // loop would stop at the first gap.
        QStringList failures;
        for (const SupportedLanguage& language : supportedLanguages()) {
            // The keys are themselves the English texts, so English needs no catalogue.
            if (language.code == u"en"_s) {
                continue;
            }
            const QString path =
                QStringLiteral(COVENLY_SOURCE_DIR "/assets/l10n/") + language.code + u".json"_s;
            if (!QFile::exists(path)) {
                failures << language.code + u": no catalogue file"_s;
                continue;
            }
            const CatalogueReport report = checkCatalogue(readFile(path), texts.keys, extra);
            for (const QString& error : report.errors) {
                failures << language.code + u": "_s + error;
            }
            for (const QString& key : report.missing) {
                failures << language.code + u": no translation of \""_s + key + u'"';
            }
            for (const QString& key : report.unused) {
                failures << language.code + u": key no text of the sources uses: \""_s + key + u'"';
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // The allow-list stays tied to the sources: each entry stands for a composed text or a text with a
    // number that the sources still contain, and each composed text has its keys.
    void runTimeKeysMatchTheSources() {
        const SourceTexts texts = scanUiTexts(QStringLiteral(COVENLY_SOURCE_DIR "/app"));
        // The "{n}" forms of the scanned texts: a literal "Up to 5 MB" would put "Up to {n} MB"
        // here.
        QSet<QString> numberKeys;
        for (const QString& key : texts.keys) {
            if (const auto fallback = numberKey(key)) {
                numberKeys.insert(*fallback);
            }
        }
        for (const RunTimeKey& entry : runTimeKeys()) {
            // "Now editing: Version {n}" passes this way, through the prefix "Now editing: ",
            // although no scanned literal yields it as a number key.
            const bool composed =
                std::any_of(texts.composedPrefixes.cbegin(), texts.composedPrefixes.cend(),
                            [&](const QString& prefix) { return entry.key.startsWith(prefix); });
            QVERIFY2(composed || numberKeys.contains(entry.key),
                     qPrintable(u"stale run-time key \""_s + entry.key + u"\" ("_s +
                                QString::fromUtf8(entry.reason) + u')'));
        }
        // The other direction: a newly composed text in the sources fails here until the list has
        // at least one key that starts with its prefix.
        for (const QString& prefix : texts.composedPrefixes) {
            const QStringList keys = runTimeKeyTexts();
            QVERIFY2(
                std::any_of(keys.cbegin(), keys.cend(),
                            [&](const QString& key) { return key.startsWith(prefix); }),
                qPrintable(u"uiText(u\""_s + prefix + u"\"_s + ...) builds a text no run-time key covers"_s));
        }
    }

    // Qt Test pairs this with the test of the same name without _data and runs that once per row.
    // Invalid JSON ends the check early, so its other lists stay empty. A translation with wrong
    // placeholders still counts as translated, so it adds an error but no missing text.
    void checkerRejectsBrokenCatalogues_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("unused");
        QTest::newRow("good, one text lacking, one key unused")
            << u"good.json"_s << 0 << QStringList{u"More"_s} << QStringList{u"Up to {n} of 3"_s};
        QTest::newRow("invalid JSON") << u"invalid.json"_s << 1 << QStringList{} << QStringList{};
        QTest::newRow("lost placeholder") << u"placeholders.json"_s << 1 << QStringList{u"More"_s}
                                          << QStringList{u"Version {v} is ready (you have {cur})."_s};
    }

    void checkerRejectsBrokenCatalogues() {
        QFETCH(QString, fixture);
        QFETCH(int, errors);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, unused);
        const QStringList keys{u"Save"_s, u"{count} of {total}"_s, u"More"_s};
        const CatalogueReport report =
            checkCatalogue(readFile(QStringLiteral(COVENLY_FIXTURES "/l10n/check/") + fixture), keys);
        QCOMPARE(report.errors.size(), errors);
        QCOMPARE(report.missing, missing);
        QCOMPARE(report.unused, unused);
    }

    void checkerRejectsWhatIsNotAnObject() {
        // Valid JSON, but an array. Each of these three inputs ends the check at its first error,
        // hence exactly one.
        QCOMPARE(checkCatalogue("[\"Save\"]", {u"Save"_s}).errors.size(), 1);
        QCOMPARE(checkCatalogue("{\"Save\": \"\xff\"}", {u"Save"_s}).errors.size(), 1); // not UTF-8
        QCOMPARE(checkCatalogue("", {u"Save"_s}).errors.size(), 1);
    }

    // A text with a number is covered by its "{n}" key only where that key is a run-time key; an empty
    // or non-text value translates nothing.
    void checkerFollowsTheLookupRules() {
        const QByteArray json = R"({"Logo must be {n} KB or smaller.": "Höchstens {n} KB.",
                                    "Up to {n} items": "Bis zu {n}", "Save": "", "More": 3})";
        // "Up to 1,250.50 items" is found through "Up to {n} items", so it is not missing, yet
        // that key is reported as unused because it was not passed as a run-time key. "Save" and
        // "More" are known keys, so their unusable values make them missing but not unused.
        const QStringList keys{u"Logo must be 150 KB or smaller."_s, u"Up to 1,250.50 items"_s, u"Save"_s,
                               u"More"_s};
        const CatalogueReport report = checkCatalogue(json, keys, {u"Logo must be {n} KB or smaller."_s});
        QVERIFY(report.errors.isEmpty());
        QCOMPARE(report.missing, (QStringList{u"Save"_s, u"More"_s}));
        QCOMPARE(report.unused, QStringList{u"Up to {n} items"_s});
        // Separators belong to the number, so "1,250.50" is replaced whole; the later 3 stays, as
        // only the first number is replaced.
        QCOMPARE(numberKey(u"Up to 1,250.50 of 3"_s), u"Up to {n} of 3"_s);
        QCOMPARE(numberKey(u"Save"_s), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(CatalogueCheckTest)
#include "tst_catalogue_check.moc"
