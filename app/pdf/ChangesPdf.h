#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace covenly {

// The two sides of a comparison and the names they go by ("Version 2", "Working draft").
struct ChangesInput {
    ContractRecord before;
    ContractRecord after;
    QString beforeName;
    QString afterName;
};

// The changes document: what tells the newer side from the older, insertions underlined in the accent
// colour and deletions struck through in the danger colour. Throws PdfError on any failure.
QByteArray renderChangesPdf(const ChangesInput& input, const PdfFontSet& fonts);

// renderChangesPdf on the PDF worker; the complete file or a PdfError.
QFuture<QByteArray> buildChangesPdf(ChangesInput input, PdfFontSet fonts);

// The agreement's file name with "-changes" before ".pdf".
QString changesFileName(const ContractRecord& record);

} // namespace covenly
