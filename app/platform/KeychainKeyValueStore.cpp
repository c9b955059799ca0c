#include "platform/KeychainKeyValueStore.h"

#include "base/Clock.h"
#include "platform/PlatformLog.h"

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

const QString keychainService = u"Covenly"_s;

using JobDone = std::function<void(QKeychain::Error error, const QString& text)>;

// Starts the job and calls done exactly once: with the job's outcome, or with OtherError when the keyring
// has not answered in time (a locked keyring waiting for a prompt nobody sees must not hold up start-up).
void runJob(QKeychain::Job* job, int timeoutMs, JobDone done) {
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
        if (auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(finishedJob)) {
            text = readJob->textData();
        }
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
    ClockTimer::singleShot(std::chrono::milliseconds(timeoutMs), job, [finish] {
        qCInfo(lcKeyValueStore) << "keyring timed out";
        finish(QKeychain::OtherError, {});
    });
    job->start();
}

std::optional<QString> readFallback(const QString& file, const QString& key) {
    if (!QFileInfo::exists(file)) {
        return std::nullopt;
    }
    const QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (settings.status() != QSettings::NoError || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

void writeFallback(const QString& file, const QString& key, const QString& value) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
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
    if (settings.contains(key)) {
        settings.remove(key);
        settings.sync();
    }
}

} // namespace

KeychainKeyValueStore::KeychainKeyValueStore(QString fallbackFile, int timeoutMs)
    : m_fallbackFile(std::move(fallbackFile))
    , m_timeoutMs(timeoutMs) {
    if (m_fallbackFile.isEmpty()) {
        m_fallbackFile =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/settings.ini"_s;
    }
}

QFuture<std::optional<QString>> KeychainKeyValueStore::read(const QString& key) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();

    auto* job = new QKeychain::ReadPasswordJob(keychainService);
    job->setAutoDelete(true);
    job->setKey(key);
    runJob(job, m_timeoutMs,
           [promise, key, file = m_fallbackFile](QKeychain::Error error, const QString& text) {
               // A keyring that answers "not found" may still be new on this machine: the value can sit
               // in the file from a run without it.
               promise->addResult(error == QKeychain::NoError ? std::optional<QString>(text)
                                                              : readFallback(file, key));
               promise->finish();
           });
    return future;
}

QFuture<void> KeychainKeyValueStore::write(const QString& key, const QString& value) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();

    auto* job = new QKeychain::WritePasswordJob(keychainService);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(value);
    runJob(job, m_timeoutMs,
           [promise, key, value, file = m_fallbackFile](QKeychain::Error error, const QString&) {
               if (error == QKeychain::NoError) {
                   removeFallback(file, key);
               } else {
                   writeFallback(file, key, value);
               }
               promise->finish();
           });
    return future;
}

} // namespace covenly
