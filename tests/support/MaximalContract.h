#pragma once

#include "model/ContractJson.h"
#include "model/JsonText.h"
#include "model/Limits.h"
#include "model/SampleContract.h"

#include <QString>

namespace covenly::testing {

// The largest contract the editor lets a user make: every typed field at its longest (each character
// `fill`), 40 sections, 60 feedback items, the longest logo and `versions` versions of that content.
inline ContractRecord maximalContract(char16_t fill = u'x', int versions = kMaxVersions) {
    const auto typed = [fill](int length) { return QString(length, fill); };
    ContractRecord r = sampleContract();
    r.agreementTitle = typed(kMaxTitleLength);
    r.contractNumber = typed(kMaxContractNumberLength);
    r.jurisdiction = typed(kMaxJurisdictionLength);
    for (QString* field : {&r.partyAName, &r.partyARepresentative, &r.partyAEmail, &r.partyBName,
                           &r.partyBRepresentative, &r.partyBEmail}) {
        *field = typed(kMaxPartyFieldLength);
    }
    r.partyAAddress = typed(kMaxAddressLength);
    r.partyBAddress = typed(kMaxAddressLength);
    for (QString* field :
         {&r.partyASignatory, &r.partyASignatoryTitle, &r.partyBSignatory, &r.partyBSignatoryTitle}) {
        *field = typed(kMaxSignatoryLength);
    }
    r.versionNote = typed(kMaxVersionNoteLength);
    r.clauses.clear();
    for (int i = 0; i < kMaxSections; ++i) {
        r.clauses.append({typed(kMaxSectionHeadingLength), typed(kMaxSectionTextLength)});
    }
    r.feedback.clear();
    for (int i = 0; i < kMaxFeedback; ++i) {
        r.feedback.append({QStringLiteral("2026-01-05"), typed(kMaxFeedbackAreaLength),
                           typed(kMaxFeedbackTextLength), QStringLiteral("In review"),
                           typed(kMaxFeedbackTextLength)});
    }
    r.logo = QString(kMaxLogoBase64, u'A');
    // What saving a version keeps: the record without its versions and logo.
    Json content = toJson(r);
    content.erase("versions");
    content.erase("logo");
    r.versions.clear();
    for (int i = 1; i <= versions; ++i) {
        const QString label = QStringLiteral("Version ") + QString::number(i);
        content["versionLabel"] = toUtf8String(label);
        r.versions.append({label, typed(kMaxVersionNoteLength), Timestamp::nowLocal(), content});
    }
    r.versionLabel = QStringLiteral("Version ") + QString::number(versions);
    return r;
}

} // namespace covenly::testing
