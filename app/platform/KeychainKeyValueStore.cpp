/*
 * Reads and writes small text values in the desktop keyring, with an INI file as the fallback.
 * Each read or write first runs probeKeyring, which asks over D-Bus whether the default collection
 * exists and is unlocked. Only then does runJob start a QKeychain job; a negative probe goes
 * straight to the file, and so does a write job that fails or a read job that yields no value. The
 * callbacks carry copies of the key, file name and timeout and a shared promise, so an operation
 * under way does not depend on the store object staying alive.
 */
#include "platform/KeychainKeyValueStore.h"

#include "base/Clock.h"
#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QSettings>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Entries are looked up under this name, so changing it would leave values already stored in the
// keyring unfound.
const QString keychainService = u"Covenly"_s;

using JobDone = std::function<void(QKeychain::Error error, const QString& text)>;

// Starts the job and calls done exactly once: with the job's outcome, or with OtherError when the keyring
// has not answered in time (a locked keyring waiting for a prompt nobody sees must not hold up start-up).
void runJob(QKeychain::Job* job, int timeoutMs, JobDone done) {
    // On the heap because the finished handler and the timer each hold their own copy of finish,
    // and both copies must see the same flag.
    auto answered = std::make_shared<bool>(false);
    auto finish = [answered, done = std::move(done)](QKeychain::Error error, const QString& text) {
        if (*answered) {
            return;
        }
        *answered = true;
        done(error, text);
    };
    QObject::connect(job, &QKeychain::Job::finished, job, [finish](QKeychain::Job* finishedJob) {
        QString text;
        // Only a read job carries text; for a write job the text stays empty.
        if (auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(finishedJob)) {
            text = readJob->textData();
        }
        // EntryNotFound is a normal answer for a key that was never stored, so it is not logged as
        // a keyring failure.
        if (finishedJob->error() != QKeychain::NoError && finishedJob->error() != QKeychain::EntryNotFound) {
            // Said once: without a secret service every job fails the same way.
            static std::atomic<bool> told{false};
            if (!told.exchange(true)) {
                qCInfo(lcKeyValueStore)
                    << "keyring did not answer, using the settings file:" << finishedJob->errorString();
            }
        }
        finish(finishedJob->error(), text);
    });
    // A timeout does not stop the job. Should it finish later, its answer reaches finish, finds
    // the flag set and is dropped.
    ClockTimer::singleShot(std::chrono::milliseconds(timeoutMs), job, [finish] {
        qCInfo(lcKeyValueStore) << "keyring timed out";
        finish(QKeychain::OtherError, {});
    });
    // Started last, so that both handlers are in place before the job can answer.
    job->start();
}

const QString kSecretsService = u"org.freedesktop.secrets"_s;

// Only builds the message; whenAnswered in probeKeyring sends it.
QDBusMessage secretsCall(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kSecretsService, path, interface, method);
    call.setArguments(arguments);
    return call;
}

// Calls usable(true) when the keyring's default collection exists and is unlocked, usable(false)
// otherwise, without ever asking for a prompt: only ReadAlias and a property are read, no method that
// creates, unlocks or hands back a prompt to complete.
void probeKeyring(const QDBusConnection& bus, int timeoutMs, std::function<void(bool)> usable) {
    // This answer comes inside the call itself, whereas the others arrive later from the event
    // loop.
    if (!bus.isConnected()) {
        usable(false);
        return;
    }
    // Sends a call and passes the reply to then. An error, a timeout included, becomes an empty
    // message, so the handlers need only check the arguments. The timeout applies to each call
    // separately: with 5000 ms, two probe calls and the job after them can take about 15 seconds
    // together. The bus is captured by value because this lambda is copied into a handler that
    // runs after probeKeyring has returned.
    const auto whenAnswered = [timeoutMs, bus](const QDBusMessage& call, auto then) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [watcher, then = std::move(then)] {
                             watcher->deleteLater();
                             then(watcher->isError() ? QDBusMessage() : watcher->reply());
                         });
    };
    whenAnswered(
        secretsCall(u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"ReadAlias"_s,
                    {u"default"_s}),
        [whenAnswered, usable](const QDBusMessage& alias) {
            const QString path = alias.arguments().isEmpty()
                                     ? QString()
                                     : qvariant_cast<QDBusObjectPath>(alias.arguments().first()).path();
            // The Secret Service answers "/" when no collection has the alias; a failed call
            // leaves the path empty. Both end the probe here.
            if (path.isEmpty() || path == u"/"_s) {
                qCInfo(lcKeyValueStore) << "the keyring has no default collection, using the settings file";
                usable(false);
                return;
            }
            whenAnswered(secretsCall(path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                     {u"org.freedesktop.Secret.Collection"_s, u"Locked"_s}),
                         [usable](const QDBusMessage& locked) {
                             // Unlocked only if the reply holds a bool that is false. The type
                             // check matters: an invalid QVariant converts to false, so without it
                             // a malformed reply would pass for an unlocked keyring.
                             const bool unlocked =
                                 !locked.arguments().isEmpty() &&
                                 qvariant_cast<QDBusVariant>(locked.arguments().first()).variant().typeId() ==
                                     QMetaType::Bool &&
                                 !qvariant_cast<QDBusVariant>(locked.arguments().first()).variant().toBool();
                             if (!unlocked) {
                                 qCInfo(lcKeyValueStore) << "the keyring is locked, using the settings file";
                             }
                             usable(unlocked);
                         });
        });
}

// Gives none when the file is missing, cannot be parsed or lacks the key.
std::optional<QString> readFallback(const QString& file, const QString& key) {
    if (!QFileInfo::exists(file)) {
        return std::nullopt;
    }
    const QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // The type check also turns away entries that are not single strings: a hand-edited line such
    // as key=a,b is read by QSettings as a list and gives none.
    if (settings.status() != QSettings::NoError || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

void writeFallback(const QString& file, const QString& key, const QString& value) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes to disk now, so that the status below tells whether it worked; left to the
    // destructor, a failure would go unnoticed.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcKeyValueStore) << "could not write" << key << "to" << file;
    }
}

// Once the keyring holds the value, a copy left from a run without keyring would only go stale.
void removeFallback(const QString& file, const QString& key) {
    if (!QFileInfo::exists(file)) {
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    // Without the key there is nothing to remove, and the file is left untouched.
    if (settings.contains(key)) {
        settings.remove(key);
        settings.sync();
    }
}

} // namespace

KeychainKeyValueStore::KeychainKeyValueStore(QString fallbackFile, int timeoutMs, QDBusConnection secretsBus)
    : m_fallbackFile(std::move(fallbackFile))
    , m_timeoutMs(timeoutMs)
    , m_secretsBus(std::move(secretsBus)) {
    // The default path is worked out once, here. AppConfigLocation depends on the application's
    // name, so that must be set before the store is constructed.
    if (m_fallbackFile.isEmpty()) {
        m_fallbackFile =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/settings.ini"_s;
    }
}

// With a disconnected bus the probe answers at once, so the future returned may already be
// finished.
QFuture<std::optional<QString>> KeychainKeyValueStore::read(const QString& key) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();

    probeKeyring(m_secretsBus, m_timeoutMs,
                 [promise, key, file = m_fallbackFile, timeoutMs = m_timeoutMs](bool usable) {
                     if (!usable) {
                         promise->addResult(readFallback(file, key));
                         promise->finish();
                         return;
                     }
                     auto* job = new QKeychain::ReadPasswordJob(keychainService);
                     // Nothing else owns the job, so it deletes itself after finishing.
                     job->setAutoDelete(true);
                     job->setKey(key);
                     runJob(job, timeoutMs,
                            [promise, key, file](QKeychain::Error error, const QString& text) {
                                // A keyring that answers "not found" may still be new on this machine: the
                                // value can sit in the file from a run without it.
                                promise->addResult(error == QKeychain::NoError ? std::optional<QString>(text)
                                                                               : readFallback(file, key));
                                promise->finish();
                            });
                 });
    return future;
}

// The future finishes on every path and does not tell where the value went. For example, "de"
// written while the keyring is locked goes to the file. In a later run with the keyring unlocked
// but without that key, read still finds "de" in the file; writing "fr" then stores it in the
// keyring and removes "de" from the file.
QFuture<void> KeychainKeyValueStore::write(const QString& key, const QString& value) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();

    probeKeyring(m_secretsBus, m_timeoutMs,
                 [promise, key, value, file = m_fallbackFile, timeoutMs = m_timeoutMs](bool usable) {
                     if (!usable) {
                         writeFallback(file, key, value);
                         promise->finish();
                         return;
                     }
                     auto* job = new QKeychain::WritePasswordJob(keychainService);
                     job->setAutoDelete(true);
                     job->setKey(key);
                     job->setTextData(value);
                     runJob(job, timeoutMs,
                            [promise, key, value, file](QKeychain::Error error, const QString&) {
                                // The file's copy goes only after the keyring has confirmed the
                                // new value; removing it earlier could leave no value at all if
                                // the job failed.
                                if (error == QKeychain::NoError) {
                                    removeFallback(file, key);
                                } else {
                                    // A job that timed out ends here too, as OtherError.
                                    writeFallback(file, key, value);
                                }
                                promise->finish();
                            });
                 });
    return future;
}

} // namespace covenly
