/*
 * Enters and leaves the single-threaded COM apartment of the calling thread.
 */
#include "ComApartment.h"

#include <objbase.h>

namespace covenly {

void InitializeMainThreadCom() {
    static_cast<void>(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void UninitializeMainThreadCom() {
    CoUninitialize();
}

} // namespace covenly
