#pragma once

#include "model/ContractRecord.h"

#include <QByteArray>
#include <QFuture>

#include <functional>
#include <optional>

namespace covenly {

struct PdfFontSet;

// Binds the generic storage operations to the contract document.
struct DocumentKind {
    QString folderName;
    QString name;         // used inside messages: "Saved contract opened."
    int historyLimit = 0; // entries kept in the history
    std::function<ContractRecord(const Json&)> read;
    // Whether `read` leaves out content the value holds over the record's limits.
    std::function<bool(const Json&)> readDropsContent;
    std::function<ContractRecord()> blank;
    std::function<ContractRecord()> sample;
    std::function<ContractRecord(const ContractRecord&)> newFromCurrent;
    std::function<ContractRecord(const ContractRecord&)> duplicate;
    std::function<std::optional<QString>(const ContractRecord&)> validate;
    std::function<QFuture<QByteArray>(ContractRecord, PdfFontSet)> buildPdf;
};

// The contract kind: folder "covenly", name "contract", history limit 15. Storage knows no documents, so
// the agreement PDF builder is passed in by the layer above that knows both.
DocumentKind contractDocumentKind(std::function<QFuture<QByteArray>(ContractRecord, PdfFontSet)> buildPdf);

} // namespace covenly
