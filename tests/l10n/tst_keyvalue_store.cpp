// The key-value store where no keyring answers: no session bus, as on a bare Linux desktop or in CI.

#include "StoreWait.h"

#include "l10n/LanguageCatalogue.h"
#include "platform/KeychainKeyValueStore.h"

#include <QtTest>

#include <QSettings>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;

class KeyValueStoreFallbackTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.path() + u'/' + name; }

private Q_SLOTS:
    void writeThenReadThroughSettingsFile() {
        const QString settingsFile = file(u"a/settings.ini"_s);
        {
            KeychainKeyValueStore store(settingsFile);
            QVERIFY(!readNow(store.read(u"qv.lang.v1"_s)).has_value());
            QVERIFY(waitFor(store.write(u"qv.lang.v1"_s, u"de"_s)).isFinished());
        }
        QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(u"qv.lang.v1"_s).toString(), u"de"_s);

        KeychainKeyValueStore later(settingsFile);
        QCOMPARE(readNow(later.read(u"qv.lang.v1"_s)), std::optional<QString>(u"de"_s));
        QVERIFY(waitFor(later.write(u"qv.lang.v1"_s, u"ar"_s)).isFinished());
        QCOMPARE(readNow(later.read(u"qv.lang.v1"_s)), std::optional<QString>(u"ar"_s));
        QVERIFY(!readNow(later.read(u"other"_s)).has_value());
    }

    void unwritableFileIsIgnored() {
        QFile blocker(file(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        KeychainKeyValueStore store(file(u"blocker/settings.ini"_s));
        QVERIFY(waitFor(store.write(u"qv.lang.v1"_s, u"de"_s)).isFinished());
        QVERIFY(!readNow(store.read(u"qv.lang.v1"_s)).has_value());
    }

    void defaultFileIsTheApplicationsOwn() {
        const KeychainKeyValueStore store;
        QCOMPARE(store.fallbackFile(),
                 QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/settings.ini"_s);
    }

    // The whole path the entry point takes: the choice made in one run is the language of the next.
    void languageRememberedAcrossRuns() {
        const QString settingsFile = file(u"run/settings.ini"_s);
        LanguageCatalogue& catalogue = LanguageCatalogue::instance();
        catalogue.setPreferredLanguagesForTesting(QStringList{u"fr-FR"_s});
        KeychainKeyValueStore firstRun(settingsFile);
        waitFor(catalogue.startUp(&firstRun));
        QCOMPARE(catalogue.current(), u"fr"_s);
        waitFor(catalogue.set(u"ko"_s));

        waitFor(catalogue.set(u"en"_s)); // as a fresh process would start
        KeychainKeyValueStore secondRun(settingsFile);
        waitFor(catalogue.startUp(&secondRun));
        QCOMPARE(catalogue.current(), u"en"_s); // the last choice, English, was remembered too
        waitFor(catalogue.set(u"ko"_s));
        KeychainKeyValueStore thirdRun(settingsFile);
        waitFor(catalogue.startUp(&thirdRun));
        QCOMPARE(catalogue.current(), u"ko"_s);
        QCOMPARE(uiText(u"Save"_s), u"저장"_s);
    }
};

int main(int argc, char** argv) {
    // No session bus: every keyring job fails, as on a desktop without a secret service.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    QGuiApplication app(argc, argv);
    KeyValueStoreFallbackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyvalue_store.moc"
