#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"

#include <QByteArray>
#include <QFuture>

namespace covenly {

// The review log PDF: the record's feedback items and saved versions. Throws PdfError on any failure.
QByteArray renderReviewLogPdf(const ContractRecord& record, const PdfFontSet& fonts);

// renderReviewLogPdf on the PDF worker; the complete file or a PdfError, never partial bytes.
QFuture<QByteArray> buildReviewLogPdf(ContractRecord record, PdfFontSet fonts);

} // namespace covenly
