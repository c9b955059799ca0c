#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"

#include <QByteArray>
#include <QFuture>

namespace covenly {

// The agreement PDF of the record, in its template. Throws PdfError on any failure.
QByteArray renderContractPdf(const ContractRecord& record, const PdfFontSet& fonts);

// renderContractPdf on the PDF worker. The caller hands over its own copy; the future carries the complete
// file or a PdfError, never partial bytes.
QFuture<QByteArray> buildContractPdf(ContractRecord record, PdfFontSet fonts);

// "Business Agreement" when the record has no title.
QString agreementTitleOf(const ContractRecord& record);

} // namespace covenly
