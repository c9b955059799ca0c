#pragma once

namespace covenly {

// The main thread is a single-threaded COM apartment: the shell's file dialogs and the toolkit's
// drag and drop need one. The result of the initialisation is ignored on purpose: an apartment that
// already exists with the same model is just as good.
void InitializeMainThreadCom();
void UninitializeMainThreadCom();

} // namespace covenly
