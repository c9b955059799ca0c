#pragma once

#include "state/AppState.h"
#include "widgets/NoticeBox.h"

namespace covenly {

// The error notice under the status line while the state has a save notice: the latest changes are not
// saved on this device, or where a failed last session kept them. Hidden once a draft write succeeds.
class SaveNotice : public NoticeBox {
    Q_OBJECT

public:
    explicit SaveNotice(AppState& state, QWidget* parent = nullptr);

private:
    void refresh();

    AppState& state_;
    AppStateListener listener_;
};

} // namespace covenly
