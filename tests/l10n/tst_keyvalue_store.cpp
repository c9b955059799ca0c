// The key-value store where no keyring answers (no session bus, as on a bare Linux desktop or in CI) or
// where it would have to prompt for a password first.

#include "StoreWait.h"

#include "l10n/LanguageCatalogue.h"
#include "platform/KeychainKeyValueStore.h"

#include <QtTest>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;

// A secret service of the test's own on a private bus: its default collection missing or locked. It
// records every method called on it, so that one that would raise a password prompt (creating the
// collection, unlocking it) shows.
class SecretServiceWithoutUsableKeyring : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public:
    QString defaultPath = u"/"_s;
    QStringList calls;

public Q_SLOTS:
    QDBusObjectPath ReadAlias(const QString& name) {
        calls << u"ReadAlias "_s + name;
        return QDBusObjectPath(defaultPath);
    }
    QDBusObjectPath CreateCollection(const QVariantMap&, const QString& alias) {
        calls << u"CreateCollection "_s + alias;
        return QDBusObjectPath(u"/"_s);
    }
    void Unlock(const QList<QDBusObjectPath>&) { calls << u"Unlock"_s; }
};

class LockedCollection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Collection")
    Q_PROPERTY(bool Locked READ locked)

public:
    QStringList* calls = nullptr;
    bool locked() const {
        *calls << u"Locked"_s;
        return true;
    }
};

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

    // The language is never worth a password prompt: a keyring that would have to be created or unlocked
    // first is left alone, and the settings file keeps the value.
    void keyringThatWouldPromptIsLeftAlone_data() {
        QTest::addColumn<bool>("lockedDefault");
        QTest::addColumn<QStringList>("calls"); // per store call
        QTest::newRow("no default keyring") << false << QStringList{u"ReadAlias default"_s};
        QTest::newRow("locked default keyring") << true << QStringList{u"ReadAlias default"_s, u"Locked"_s};
    }
    void keyringThatWouldPromptIsLeftAlone() {
        QFETCH(bool, lockedDefault);
        QFETCH(QStringList, calls);
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty()) {
            QSKIP("dbus-daemon is not available");
        }
        QProcess bus;
        bus.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        QVERIFY(bus.waitForStarted(5000) && bus.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        const QString sideName = u"secrets-"_s + QString::fromLatin1(QTest::currentDataTag());
        {
            QDBusConnection side = QDBusConnection::connectToBus(address, sideName);
            SecretServiceWithoutUsableKeyring service;
            LockedCollection collection;
            collection.calls = &service.calls;
            QVERIFY(side.registerObject(u"/org/freedesktop/secrets"_s, &service,
                                        QDBusConnection::ExportAllSlots));
            if (lockedDefault) {
                service.defaultPath = u"/org/freedesktop/secrets/collection/login"_s;
                QVERIFY(side.registerObject(service.defaultPath, &collection,
                                            QDBusConnection::ExportAllProperties));
            }
            QVERIFY(side.registerService(u"org.freedesktop.secrets"_s));

            const QString settingsFile = file(sideName + u"/settings.ini"_s);
            KeychainKeyValueStore store(settingsFile, 5000,
                                        QDBusConnection::connectToBus(address, sideName + u"-app"_s));
            waitFor(store.write(u"qv.lang.v1"_s, u"de"_s));
            QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(u"qv.lang.v1"_s).toString(),
                     u"de"_s);
            QCOMPARE(readNow(store.read(u"qv.lang.v1"_s)), std::optional<QString>(u"de"_s));
            QCOMPARE(service.calls, calls + calls);
        }
        QDBusConnection::disconnectFromBus(sideName);
        QDBusConnection::disconnectFromBus(sideName + u"-app"_s);
        bus.terminate();
        bus.waitForFinished(5000);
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
