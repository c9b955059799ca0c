#include "model/Validation.h"

#include "model/TextRules.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// By UTF-16 code unit, as held, with no locale or code-point ordering.
bool sortsBefore(const QString& a, const QString& b) {
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

} // namespace

bool isValidEmail(const QString& address) {
    // \A and \z rather than ^ and $: "$" would also accept a trailing line feed.
    static const QRegularExpression pattern(
        uR"(\A[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*\z)"_s);
    return pattern.match(address).hasMatch();
}

std::optional<QString> validateContract(const ContractRecord& record) {
    if (isBlank(record.contractNumber)) {
        return u"Add a contract number."_s;
    }
    if (isBlank(record.agreementTitle)) {
        return u"Add an agreement title."_s;
    }
    if (isBlank(record.partyAName)) {
        return u"Add Party A / business name."_s;
    }
    if (isBlank(record.partyBName)) {
        return u"Add Party B / client name."_s;
    }
    if (isBlank(record.effectiveDate)) {
        return u"Add an effective date."_s;
    }
    // Addresses are checked as typed: a stray space is a mistake the user should see.
    if (!record.partyAEmail.isEmpty() && !isValidEmail(record.partyAEmail)) {
        return u"Check the email address format."_s;
    }
    if (!record.partyBEmail.isEmpty() && !isValidEmail(record.partyBEmail)) {
        return u"Check the email address format."_s;
    }
    // YYYY-MM-DD texts sort in calendar order, so the texts are compared as held.
    if (!record.endDate.isEmpty() && !record.effectiveDate.isEmpty() &&
        sortsBefore(record.endDate, record.effectiveDate)) {
        return u"End date cannot be before the effective date."_s;
    }

    // Entirely blank sections are left out of the PDF, so they neither count nor fail.
    bool anyKept = false;
    bool anyHalf = false;
    for (const AgreementSection& section : record.clauses) {
        const bool blankTitle = isBlank(section.title);
        const bool blankBody = isBlank(section.body);
        if (blankTitle && blankBody) {
            continue;
        }
        anyKept = true;
        anyHalf = anyHalf || blankTitle || blankBody;
    }
    if (!anyKept) {
        return u"Add at least one agreement section before exporting."_s;
    }
    if (anyHalf) {
        return u"Each agreement section needs both a heading and text."_s;
    }
    return std::nullopt;
}

} // namespace covenly
