#include "state/ContractKind.h"

#include "pdf/ContractPdf.h"

namespace covenly {

DocumentKind contractKind() {
    return contractDocumentKind([](ContractRecord record, PdfFontSet fonts) {
        return buildContractPdf(std::move(record), std::move(fonts));
    });
}

} // namespace covenly
