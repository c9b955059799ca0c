#pragma once

#include "pdf/PdfFinishing.h"

namespace covenly {

// Gives the document the archival output intent: every colour of the pages is sRGB, with the profile
// built into the program (from the free ICC profiles of the build machine) embedded once. Replaces any
// output intents the file had.
PdfFinishingStep srgbOutputIntentStep();

} // namespace covenly
