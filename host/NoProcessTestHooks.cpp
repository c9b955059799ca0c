// The hooks of the installed program: none. Only mailsift-hooked, which the process tests start, reads
// the variables described in ProcessTestHooks.h.
#include "ProcessTestHooks.h"

namespace covenly {

void armWindowTestHooks(MainWindow& /*window*/) {}

void armMessageBoxTestHook(QWidget& /*box*/) {}

} // namespace covenly
