#pragma once

#include "pdf/PdfFinishing.h"

namespace covenly {

// Mends what the page renderer writes that an archival file may not hold: images ask a reader to smooth
// them when scaled (/Interpolate true), which the archival standard forbids because readers differ in
// how they do it. Everything else it writes is already allowed.
PdfFinishingStep archivalRepairStep();

} // namespace covenly
