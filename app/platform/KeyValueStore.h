#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace covenly {

// Small text values kept by key across runs (the remembered language). Both calls are made on the UI
// thread and answer there.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The value, or none when there is none or it cannot be read: a failure counts as no value.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;

    // Finishes when the value is written or the write has failed; a failure is logged and not reported.
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
};

} // namespace covenly
