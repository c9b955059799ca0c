// The record reader: JSON text as it arrives in a stored or copied record -> parseJsonText -> fromJson.
// Beyond not crashing, reading must normalise in one step: a record read once comes back unchanged from
// its own JSON form, and the list limits hold.

#include "FuzzSupport.h"

#include "model/ContractJson.h"
#include "model/Limits.h"
#include "model/Validation.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Json> parsed = parseJsonText(QByteArrayView(data, qsizetype(size)));
    if (!parsed) {
        return 0;
    }
    const ContractRecord record = fromJson(*parsed);
    FUZZ_CHECK(record.clauses.size() <= kMaxSections, QString::number(record.clauses.size()));
    FUZZ_CHECK(record.feedback.size() <= kMaxFeedback, QString::number(record.feedback.size()));
    FUZZ_CHECK(record.versions.size() <= kMaxVersions, QString::number(record.versions.size()));

    const QByteArray once = compactJsonText(toJson(record));
    const ContractRecord copy = deepCopy(record);
    FUZZ_CHECK(copy == record, QString::fromUtf8(once.left(400)));
    FUZZ_CHECK(compactJsonText(toJson(copy)) == once, QString::fromUtf8(once.left(400)));

    (void)validateContract(record);
    if (parsed->is_object()) {
        // The member readers see every kind of value, not only the ones under their own keys.
        for (const auto& [key, value] : parsed->items()) {
            (void)agreementSectionFromJson(value);
            (void)feedbackItemFromJson(value);
            (void)savedVersionFromJson(value);
        }
    }
    return 0;
}
