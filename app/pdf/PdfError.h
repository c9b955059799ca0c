#pragma once

#include "base/Error.h"

namespace covenly {

// A PDF build that could not finish.
class PdfError : public ErrorOf<PdfError> {
public:
    using ErrorOf::ErrorOf;
};

} // namespace covenly
