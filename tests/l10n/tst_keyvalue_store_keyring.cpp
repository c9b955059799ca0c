// The key-value store against a real keyring: a private session bus with an unlocked secret service.

#include "StoreWait.h"

#include "platform/KeychainKeyValueStore.h"

#include <QtTest>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSettings>

#include <qt6keychain/keychain.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;

class KeyValueStoreKeyringTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString settingsFile() const { return m_dir.path() + u"/settings.ini"_s; }

private Q_SLOTS:
    void keyringAnswers() {
        // Without this the tests below would pass through the fallback file.
        auto* job = new QKeychain::WritePasswordJob(u"Covenly"_s);
        job->setKey(u"probe"_s);
        job->setTextData(u"1"_s);
        QSignalSpy finished(job, &QKeychain::Job::finished);
        job->start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(job->error(), QKeychain::NoError);
    }

    void valueKeptInKeyring() {
        KeychainKeyValueStore store(settingsFile());
        QVERIFY(!readNow(store.read(u"qv.lang.v1"_s)).has_value());
        waitFor(store.write(u"qv.lang.v1"_s, u"de"_s));
        QCOMPARE(readNow(KeychainKeyValueStore(settingsFile()).read(u"qv.lang.v1"_s)),
                 std::optional<QString>(u"de"_s));
        waitFor(store.write(u"qv.lang.v1"_s, u"ur"_s));
        QCOMPARE(readNow(store.read(u"qv.lang.v1"_s)), std::optional<QString>(u"ur"_s));
        QVERIFY(!QFile::exists(settingsFile()));
    }

    // A choice remembered while no keyring answered is still found once one does, and moves into it.
    void valueFromRunWithoutKeyring() {
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(u"qv.earlier"_s, u"fr"_s);
        }
        KeychainKeyValueStore store(settingsFile());
        QCOMPARE(readNow(store.read(u"qv.earlier"_s)), std::optional<QString>(u"fr"_s));
        waitFor(store.write(u"qv.earlier"_s, u"ja"_s));
        QVERIFY(!QSettings(settingsFile(), QSettings::IniFormat).contains(u"qv.earlier"_s));
        QCOMPARE(readNow(store.read(u"qv.earlier"_s)), std::optional<QString>(u"ja"_s));
    }

    // Runs last: the keyring stays locked. A locked keyring would need a password prompt to be read or
    // written; the store leaves it alone and keeps the value in the settings file.
    void lockedKeyringIsLeftAlone() {
        // Plain method calls: an interface object would introspect the service, and the session bus keeps
        // what it learnt until the process ends.
        const auto call = [](const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments) {
            QDBusMessage message =
                QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, path, interface, method);
            message.setArguments(arguments);
            return QDBusConnection::sessionBus().call(message);
        };
        const QDBusReply<QDBusObjectPath> alias =
            call(u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"ReadAlias"_s,
                 {u"default"_s});
        QVERIFY2(alias.isValid(), qPrintable(alias.error().message()));
        const QDBusMessage locked =
            call(u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"Lock"_s,
                 {QVariant::fromValue(QList<QDBusObjectPath>{alias.value()})});
        QCOMPARE(locked.type(), QDBusMessage::ReplyMessage);
        const auto isLocked = [&] {
            const QDBusReply<QDBusVariant> reply =
                call(alias.value().path(), u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                     {u"org.freedesktop.Secret.Collection"_s, u"Locked"_s});
            return reply.isValid() && reply.value().variant().toBool();
        };
        QVERIFY(isLocked());

        KeychainKeyValueStore store(settingsFile());
        waitFor(store.write(u"qv.lang.v1"_s, u"ko"_s));
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(u"qv.lang.v1"_s).toString(), u"ko"_s);
        QCOMPARE(readNow(store.read(u"qv.lang.v1"_s)), std::optional<QString>(u"ko"_s));
        QVERIFY(isLocked());
    }
};

int main(int argc, char** argv) {
    // Run inside a private session bus with an unlocked keyring of the scratch HOME; the bus, and with it
    // the keyring daemon, ends with the test.
    if (!qEnvironmentVariableIsSet("COVENLY_KEYRING_SESSION")) {
        qputenv("COVENLY_KEYRING_SESSION", "1");
        const char* script = "printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null || "
                             "exit 1; exec \"$@\"";
        std::vector<char*> args{const_cast<char*>("dbus-run-session"),
                                const_cast<char*>("--"),
                                const_cast<char*>("sh"),
                                const_cast<char*>("-c"),
                                const_cast<char*>(script),
                                const_cast<char*>("sh")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        qCritical("dbus-run-session could not be started");
        return 1;
    }
    QGuiApplication app(argc, argv);
    KeyValueStoreKeyringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyvalue_store_keyring.moc"
