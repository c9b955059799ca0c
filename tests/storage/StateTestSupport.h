#pragma once

#include "StoreTestSupport.h"

#include "state/AppState.h"
#include "storage/FileOps.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace covenly::testing {

// The status line at every notification, in order.
class StatusRecorder {
public:
    explicit StatusRecorder(AppState& state)
        : listener_(state, [this, &state] {
            statuses.append(state.statusMessage);
            ++notifications;
        }) {}

    // The statuses with repeats of the one before dropped.
    QStringList changes() const {
        QStringList out;
        for (const QString& status : statuses) {
            if (out.isEmpty() || out.last() != status) {
                out.append(status);
            }
        }
        return out;
    }

    void clear() {
        statuses.clear();
        notifications = 0;
    }

    QStringList statuses;
    int notifications = 0;

private:
    AppStateListener listener_;
};

// Real file operations whose rename can be made to fail, so every write fails after its temporary file.
class SwitchableFileOps : public FileOps {
public:
    std::atomic<bool> failWrites = false;
    std::atomic<int> documentWrites = 0; // renames onto a document

    void rename(const QString& from, const QString& to) override {
        if (failWrites) {
            throw StoreError(QStringLiteral("rename refused"));
        }
        if (from.endsWith(QStringLiteral(".tmp"))) {
            ++documentWrites;
        }
        FileOps::rename(from, to);
    }
};

} // namespace covenly::testing
