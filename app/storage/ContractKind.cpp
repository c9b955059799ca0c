/*
 * Builds the DocumentKind through which loading and saving reach the contract's reader and limits,
 * along with its validation and PDF builder. The two helpers derive a new draft from an existing
 * one in opposite ways: one starts blank and copies in what stays, the other copies the whole
 * record and resets what must not carry over.
 */
#include "storage/DocumentKind.h"

#include "model/ContractJson.h"
#include "model/Limits.h"
#include "model/Numbering.h"
#include "model/ReaderLimits.h"
#include "model/SampleContract.h"
#include "model/Validation.h"

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// A blank record that keeps the user's own business: number, Party A, accent colour and logo.
ContractRecord newContractFrom(const ContractRecord& current) {
    ContractRecord next = blankContract();
    next.contractNumber = nextContractNumber(current.contractNumber);
    next.partyAName = current.partyAName;
    next.partyARepresentative = current.partyARepresentative;
    next.partyAEmail = current.partyAEmail;
    next.partyAAddress = current.partyAAddress;
    next.accentColor = current.accentColor;
    next.logo = current.logo;
    return next;
}

// The same agreement under the next number, as a fresh working draft without versions.
ContractRecord duplicateContract(const ContractRecord& record) {
    // A field added to the record is carried into the duplicate unless it is reset here, whereas
    // newContractFrom leaves it at its blank value.
    ContractRecord copy = deepCopy(record);
    copy.contractNumber = nextContractNumber(record.contractNumber);
    copy.versionLabel = u"Working draft"_s;
    copy.versionNote.clear();
    copy.versions.clear();
    return copy;
}

} // namespace

DocumentKind contractDocumentKind(std::function<QFuture<QByteArray>(ContractRecord, PdfFontSet)> buildPdf) {
    DocumentKind kind;
    kind.folderName = u"covenly"_s;
    kind.name = u"contract"_s;
    kind.historyLimit = kMaxSavedContracts;
    kind.read = [](const Json& value) { return fromJson(value); };
    // True makes loading report the document as trimmed, so the store copies the file aside before
    // the next write replaces it with the shortened record.
    kind.readDropsContent = [](const Json& value) { return !contentOverLimits(value).isEmpty(); };
    kind.blank = [] { return blankContract(); };
    kind.sample = [] { return sampleContract(); };
    kind.newFromCurrent = newContractFrom;
    kind.duplicate = duplicateContract;
    kind.validate = [](const ContractRecord& record) { return validateContract(record); };
    kind.buildPdf = std::move(buildPdf);
    return kind;
}

} // namespace covenly
