// The process-wide language: start-up, switching, remembering, the locale and the lookup behind uiText.

#include "l10n/ApplicationLocale.h"
#include "l10n/LanguageCatalogue.h"
#include "platform/KeyValueStore.h"
#include "text/UiText.h"

#include <QtTest>

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

// How ScriptedStore::read() ends its future. Only Later returns one that is still unfinished. The
// test data carries these as int, and startUp() casts them back.
enum class Answer { Value, Failure, Cancelled, Exception, Later };

// Keeps values in memory and answers as told: at once, with a failure, or later on the event loop.
class ScriptedStore final : public KeyValueStore {
public:
    // Tests fill and inspect this map directly, without going through read() or write().
    std::map<QString, QString> values;
    Answer readAnswer = Answer::Value;
    // A failed write drops the value, yet its future finishes normally, so the caller gets no sign
    // of the failure.
    bool failWrites = false;
    // Counts attempts, including those that failWrites drops. It is never reset, so later tests
    // compare it with an earlier count.
    int writes = 0;

    // The value is looked up when read() is called, so with Later a change to the map during the
    // delay does not reach the reader.
    QFuture<std::optional<QString>> read(const QString& key) override {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        auto future = promise->future();
        const auto it = values.find(key);
        const std::optional<QString> value = it == values.end() ? std::nullopt : std::optional(it->second);
        switch (readAnswer) {
        case Answer::Value:
            promise->addResult(value);
            promise->finish();
            break;
        case Answer::Failure: // finishes without a value
            promise->finish();
            break;
        case Answer::Cancelled:
            // The future ends both cancelled and finished, with no result to take.
            future.cancel();
            promise->finish();
            break;
        case Answer::Exception:
            // The exception is stored in the future and thrown again when a reader asks for the
            // result.
            promise->setException(std::make_exception_ptr(std::runtime_error("keyring locked")));
            promise->finish();
            break;
        case Answer::Later:
            // The lambda shares ownership of the promise. Without that the promise would be
            // destroyed on return, which cancels an unfinished future. The timer fires only while
            // an event loop runs.
            QTimer::singleShot(30, [promise, value] {
                promise->addResult(value);
                promise->finish();
            });
            break;
        }
        return future;
    }

    QFuture<void> write(const QString& key, const QString& value) override {
        ++writes;
        if (!failWrites) {
            values[key] = value;
        }
        // The promise may be local because it is finished before it goes; the returned future
        // keeps the shared state.
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }
};

// What an entry point does before its event loop runs.
void waitFor(const QFuture<void>& future) {
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) {
        loop.exec();
    }
}

// Must equal the key the catalogue itself uses, or the values seeded here would not be found at
// start-up.
const QString key = u"qv.lang.v1"_s;

} // namespace

// Drives the process-wide catalogue with the scripted store. Qt Test runs the slots in the order
// they are declared, and both the language and the store's contents carry over from one slot to
// the next, so a slot must set up what it relies on and moving one can change its outcome.
class LanguageCatalogueTest : public QObject {
    Q_OBJECT

    ScriptedStore m_store;
    LanguageCatalogue& catalogue = LanguageCatalogue::instance();

private Q_SLOTS:
    // Qt Test calls this before the first test. The fixture catalogues stay in use until
    // shippedCatalogues() switches back.
    void initTestCase() {
        catalogue.setCatalogueSourceForTesting(QStringLiteral(COVENLY_FIXTURES "/l10n/catalogues"));
    }

    // Runs first: nothing is installed before start-up.
    void beforeStartUpOnlyPlaceholders() {
        QCOMPARE(catalogue.current(), u"en"_s);
        QVERIFY(!catalogue.languageMenuAvailable());
        // Placeholders are filled even without a catalogue, and one without an argument, here
        // {cur}, stays in the text as it is.
        QCOMPARE(uiText(u"Version {v} is ready (you have {cur})."_s, {{u"v"_s, u"1.0.5"_s}}),
                 u"Version 1.0.5 is ready (you have {cur})."_s);
    }

    // The last two columns are the expected language and the expected text for "Save".
    void startUp_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("remembered"); // null: nothing stored
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("save");

        const auto value = static_cast<int>(Answer::Value);
        QTest::newRow("remembered German")
            << value << u"de"_s << QStringList{u"fr"_s} << u"de"_s << u"Speichern"_s;
        // The region is ignored and the first supported preference wins: "fr-CA" gives "fr", and
        // "en-US" is not reached.
        QTest::newRow("fr-CA then en-US")
            << value << QString() << QStringList{u"fr-CA"_s, u"en-US"_s} << u"fr"_s << u"Enregistrer"_s;
        QTest::newRow("only nl") << value << QString() << QStringList{u"nl"_s} << u"en"_s << u"Save"_s;
        // A remembered code outside the table means English. The preferred "de" is not consulted,
        // because a choice was stored.
        QTest::newRow("remembered unknown code")
            << value << u"xx"_s << QStringList{u"de"_s} << u"en"_s << u"Save"_s;
        QTest::newRow("remembered withdrawn code")
            << value << u"in"_s << QStringList{u"de"_s} << u"en"_s << u"Save"_s;
        // Unlike an unknown code, an empty text counts as nothing remembered, so the preferred
        // language decides.
        QTest::newRow("remembered empty text")
            << value << u""_s << QStringList{u"de"_s} << u"de"_s << u"Speichern"_s;
        // In the three rows with a failing read the stored value differs from the preferred
        // language, so the result shows that the preference was used.
        QTest::newRow("read fails") << static_cast<int>(Answer::Failure) << u"fr"_s << QStringList{u"de-CH"_s}
                                    << u"de"_s << u"Speichern"_s;
        QTest::newRow("read cancelled")
            << static_cast<int>(Answer::Cancelled) << u"de"_s << QStringList{u"ar"_s} << u"ar"_s << u"حفظ"_s;
        QTest::newRow("read throws") << static_cast<int>(Answer::Exception) << u"de"_s << QStringList{u"fr"_s}
                                     << u"fr"_s << u"Enregistrer"_s;
        // With a broken or absent catalogue the language is still selected, and each lookup falls
        // back to its key.
        QTest::newRow("catalogue not JSON") << value << u"ru"_s << QStringList{} << u"ru"_s << u"Save"_s;
        QTest::newRow("catalogue not an object") << value << u"ja"_s << QStringList{} << u"ja"_s << u"Save"_s;
        QTest::newRow("catalogue missing") << value << u"es"_s << QStringList{} << u"es"_s << u"Save"_s;
    }

    void startUp() {
        QFETCH(int, answer);
        QFETCH(QString, remembered);
        QFETCH(QStringList, preferred);
        QFETCH(QString, language);
        QFETCH(QString, save);

        m_store.values.clear();
        // Tests for null and not for empty, so that the row with the empty text really stores one.
        if (!remembered.isNull()) {
            m_store.values[key] = remembered;
        }
        m_store.readAnswer = static_cast<Answer>(answer);
        catalogue.setPreferredLanguagesForTesting(preferred);

        // A store that answers at once completes start-up before it returns.
        const QFuture<void> done = catalogue.startUp(&m_store);
        QVERIFY(done.isFinished());
        QVERIFY(catalogue.languageMenuAvailable());
        QCOMPARE(catalogue.current(), language);
        QCOMPARE(uiText(u"Save"_s), save);
        // QLocale() is the application's default locale. Only the language is compared, so the
        // territory is free to differ.
        QCOMPARE(QLocale().language(), QLocale(language).language()); // also when the catalogue is broken
        // Expects an absolute zero, so this test has to run before those that call set().
        QCOMPARE(m_store.writes, 0);                                  // start-up only reads
    }

    void startUpWaitsForSlowStore() {
        // set() also writes to the store left from the previous test, so the values are filled in
        // only afterwards; otherwise "en" would replace "de". The spy comes later still and sees
        // only the change made by start-up.
        catalogue.set(u"en"_s);
        m_store.values = {{key, u"de"_s}};
        m_store.readAnswer = Answer::Later;
        QSignalSpy changed(&catalogue, &LanguageCatalogue::currentChanged);
        const QFuture<void> done = catalogue.startUp(&m_store);
        // The read answers after 30 ms on the event loop, and until then the old language stays in
        // force.
        QVERIFY(!done.isFinished());
        QCOMPARE(catalogue.current(), u"en"_s);
        waitFor(done);
        QCOMPARE(catalogue.current(), u"de"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(uiText(u"Save"_s), u"Speichern"_s);
    }

    void setSwitchesThenRemembers() {
        // The previous test left the store answering late.
        m_store.readAnswer = Answer::Value;
        m_store.values.clear();
        catalogue.setPreferredLanguagesForTesting(QStringList{u"de"_s});
        waitFor(catalogue.startUp(&m_store));
        QCOMPARE(catalogue.current(), u"de"_s);

        // Observers already see the new catalogue when told about the change.
        QStringList seen;
        // The handle is kept for the disconnect below. The lambda refers to the local list, which
        // later language changes must not touch once this function has returned.
        const auto connection =
            connect(&catalogue, &LanguageCatalogue::currentChanged, this,
                    [&seen](const QString& code) { seen << code + u':' + uiText(u"Save"_s); });
        waitFor(catalogue.set(u"fr"_s));
        QCOMPARE(seen, QStringList{u"fr:Enregistrer"_s});
        QCOMPARE(m_store.values[key], u"fr"_s);

        // Re-selecting reloads and remembers again, and tells nobody.
        const int writes = m_store.writes;
        waitFor(catalogue.set(u"fr"_s));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(m_store.writes, writes + 1);
        QCOMPARE(uiText(u"Save"_s), u"Enregistrer"_s);

        // Codes outside the table mean English, and the normalised code is what is remembered.
        for (const QString& code : {u"nl"_s, u"in"_s, u"DE"_s, QString()}) {
            // Going back to German first makes each code cause a real switch to English. "DE" ends
            // in English too, since codes are matched with their case.
            waitFor(catalogue.set(u"de"_s));
            waitFor(catalogue.set(code));
            QCOMPARE(catalogue.current(), u"en"_s);
            QCOMPARE(m_store.values[key], u"en"_s);
            QCOMPARE(uiText(u"Save"_s), u"Save"_s);
            // No "{n}" keys in English.
            QCOMPARE(uiText(u"Logo must be 150 KB or smaller."_s), u"Logo must be 150 KB or smaller."_s);
        }
        disconnect(connection);
    }

    // The choice takes effect at once even if it is not kept: German is shown while the store
    // still holds "fr".
    void failingWriteStillSwitches() {
        m_store.failWrites = true;
        m_store.values = {{key, u"fr"_s}};
        const QFuture<void> done = catalogue.set(u"de"_s);
        QVERIFY(done.isFinished());
        QCOMPARE(catalogue.current(), u"de"_s);
        QCOMPARE(uiText(u"Save"_s), u"Speichern"_s);
        QCOMPARE(m_store.values[key], u"fr"_s);
        // The store is shared, so later tests need writes to work again.
        m_store.failWrites = false;
    }

    void catalogueRulesThroughUiText() {
        waitFor(catalogue.set(u"de"_s));
        // The 150 is looked up as "{n}" and put back into the German text.
        QCOMPARE(uiText(u"Logo must be 150 KB or smaller."_s),
                 u"Das Logo darf höchstens 150 KB groß sein."_s);
        // Only the first number is taken out, with its separators: the key is "Up to {n} of 3",
        // and "1,250.50" returns unchanged.
        QCOMPARE(uiText(u"Up to 1,250.50 of 3"_s), u"Bis zu 1,250.50 von 3"_s);
        // Passing any argument, even one the text does not use, turns the number fallback off, so
        // the key itself comes back.
        QCOMPARE(uiText(u"Logo must be 150 KB or smaller."_s, {{u"x"_s, 1}}),
                 u"Logo must be 150 KB or smaller."_s);
        QCOMPARE(uiText(u"Version {v} is ready (you have {cur})."_s, {{u"cur"_s, u"1.0.4"_s}}),
                 u"Version {v} ist bereit (Sie haben 1.0.4)."_s);
        for (const QString& ignored : {u"Empty text"_s, u"A number"_s, u"Null"_s, u"A list"_s}) {
            QCOMPARE(uiText(ignored), ignored);
        }
    }

    void localeFollowsLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rightToLeft");
        // Null where no Qt translation is expected to be installed, which includes English.
        QTest::addColumn<QString>("toolkit"); // Qt's own translation in use
        QTest::newRow("ar") << u"ar"_s << true << u"ar"_s;
        QTest::newRow("ur, no Qt translation") << u"ur"_s << true << QString();
        QTest::newRow("de") << u"de"_s << false << u"de"_s;
        QTest::newRow("pt uses Brazilian") << u"pt"_s << false << u"pt"_s;
        QTest::newRow("zh uses simplified") << u"zh"_s << false << u"zh"_s;
        QTest::newRow("sw, no Qt translation") << u"sw"_s << false << QString();
        QTest::newRow("en") << u"en"_s << false << QString();
    }

    void localeFollowsLanguage() {
        QFETCH(QString, code);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, toolkit);
        waitFor(catalogue.set(code));
        QCoreApplication::processEvents(); // the language-change events must not undo the direction
        QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(QLocale().language(), QLocale(code).language());
        QCOMPARE(installedToolkitTranslation(), toolkit);
        // Qt's standard buttons follow, and an earlier language's translation is gone.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // Compares two conditions, so each row is tested in its own direction: "Cancel" must be
        // translated for "de" and must stay English for "ur", although an earlier row installed a
        // translation.
        QCOMPARE(cancel == u"Cancel"_s, toolkit.isEmpty());
    }

    // Records are built on worker threads while the user may be switching languages.
    void lookupFromWorkerThreads() {
        std::atomic<bool> stop{false};
        // Workers count mistakes instead of using QCOMPARE, which would only return from the
        // lambda.
        std::atomic<int> wrong{0};
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i) {
            workers.emplace_back([&] {
                while (!stop.load()) {
                    const QString text = uiText(u"Save"_s);
                    // A worker cannot know which language is current, so any of the three whole
                    // texts is right. Anything else means it saw a half-finished switch.
                    if (text != u"Save"_s && text != u"Speichern"_s && text != u"Enregistrer"_s) {
                        ++wrong;
                    }
                    const QString numbered = uiText(u"Logo must be 150 KB or smaller."_s);
                    // The number must survive in every language, whether the text is translated or
                    // falls back to the key.
                    if (!numbered.contains(u"150"_s)) {
                        ++wrong;
                    }
                }
            });
        }
        const QStringList codes{u"de"_s, u"fr"_s, u"en"_s};
        for (int i = 0; i < 300; ++i) {
            // Runs through German, French and English 100 times each and ends in English, as 299 %
            // 3 is 2. The futures are not awaited, to keep the switches close together.
            catalogue.set(codes[i % 3]);
        }
        // Must come before the joins, or the workers would loop for ever.
        stop = true;
        for (auto& worker : workers) {
            worker.join();
        }
        // Compared only after all joins: a failing QCOMPARE returns from the function, and
        // destroying a thread that is still joinable ends the process.
        QCOMPARE(wrong.load(), 0);
    }

    void shippedCatalogues() {
        // An empty source goes back to the application's own catalogues. This slot comes last
        // because the tests above depend on the fixtures.
        catalogue.setCatalogueSourceForTesting({});
        waitFor(catalogue.set(u"de"_s));
        QCOMPARE(uiText(u"Save"_s), u"Speichern"_s);
        waitFor(catalogue.set(u"ar"_s));
        QCOMPARE(uiText(u"Language"_s), u"اللغة"_s);
    }
};

// The layout direction belongs to QGuiApplication, so this test needs a GUI application object.
QTEST_MAIN(LanguageCatalogueTest)
#include "tst_language_catalogue.moc"
