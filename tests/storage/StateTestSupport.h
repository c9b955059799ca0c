#pragma once

#include "support/ManualClock.h"
#include "support/SwitchableFileOps.h"
#include "support/TestSupport.h"

#include "state/AppState.h"
#include "state/StateAccess.h"

#include <QStringList>

#include <memory>

namespace covenly::testing {

// The status line at every notification, in order.
class StatusRecorder {
public:
    explicit StatusRecorder(AppState& state)
        : listener_(state, [this, &state] {
            statuses.append(state.statusMessage());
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

} // namespace covenly::testing
