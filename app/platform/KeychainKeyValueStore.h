#pragma once

#include "platform/KeyValueStore.h"

#include <QDBusConnection>
#include <QString>

namespace covenly {

// Keeps values in the desktop's keyring under the service "Covenly". Where the keyring does not answer
// (no secret service, no session bus, a job that times out), the values go to a settings file of the
// application's own instead, so they are remembered on every desktop; nothing kept here is secret.
// The keyring is used only while it can be used without asking the user anything: its default
// collection exists and is unlocked. One that would first have to be created or unlocked, each of which
// puts a password prompt in front of the user, counts as not answering.
class KeychainKeyValueStore final : public KeyValueStore {
public:
    // fallbackFile: the settings file used when the keyring fails; empty means "settings.ini" in the
    // application's configuration folder.
    // secretsBus: the bus the secret service is asked on, the session's unless a test gives its own.
    explicit KeychainKeyValueStore(QString fallbackFile = {}, int timeoutMs = 5000,
                                   QDBusConnection secretsBus = QDBusConnection::sessionBus());

    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;

    QString fallbackFile() const { return m_fallbackFile; }

private:
    QString m_fallbackFile;
    int m_timeoutMs;
    QDBusConnection m_secretsBus;
};

} // namespace covenly
