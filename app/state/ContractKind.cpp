/*
 * Supplies the PDF builder that the contract document kind calls, and finds the data folder
 * through a temporary store made from that kind's folder name.
 */
#include "state/ContractKind.h"

#include "pdf/ContractPdf.h"
#include "storage/DocumentStore.h"

namespace covenly {

DocumentKind contractKind() {
    return contractDocumentKind([](ContractRecord record, PdfFontSet fonts) {
        return buildContractPdf(std::move(record), std::move(fonts));
    });
}

QString dataFolderPath() {
    return DocumentStore(contractKind().folderName).folderPath();
}

} // namespace covenly
