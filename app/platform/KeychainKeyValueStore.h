#pragma once

#include "platform/KeyValueStore.h"

#include <QString>

namespace covenly {

// Keeps values in the desktop's keyring under the service "Covenly". Where the keyring does not answer
// (no secret service, no session bus, a job that times out), the values go to a settings file of the
// application's own instead, so they are remembered on every desktop; nothing kept here is secret.
class KeychainKeyValueStore final : public KeyValueStore {
public:
    // fallbackFile: the settings file used when the keyring fails; empty means "settings.ini" in the
    // application's configuration folder.
    explicit KeychainKeyValueStore(QString fallbackFile = {}, int timeoutMs = 5000);

    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;

    QString fallbackFile() const { return m_fallbackFile; }

private:
    QString m_fallbackFile;
    int m_timeoutMs;
};

} // namespace covenly
