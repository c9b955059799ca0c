/*
 * Fills a blank record with a worked example: a numbered agreement between two parties, seven
 * sections that each have a heading and a text, and two resolved feedback items. Section headings
 * and feedback texts pass through uiText, while party details, section bodies, feedback areas,
 * statuses and resolutions are fixed English. The feedback refers to the sections by wording, so
 * the two lists have to be edited together.
 */
#include "model/SampleContract.h"

#include "model/ContractJson.h"
#include "model/DateText.h"
#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

ContractRecord sampleContract() {
    // Starting from blankContract() leaves every field not set below, such as the logo and the
    // effective date, as a new contract has it, so a field added to the record needs no line here.
    ContractRecord r = blankContract();
    r.contractNumber = u"CTR-2026-018"_s;
    r.agreementTitle = u"Website Design & Development Services Agreement"_s;
    r.jurisdiction = u"California, United States"_s;
    r.partyAName = u"Northstar Studio"_s;
    r.partyARepresentative = u"Ostrane"_s;
    r.partyAEmail = u"hello@northstar-studio.example"_s;
    r.partyAAddress = u"128 Market Street\nSan Francisco, CA 94105\nUnited States"_s;
    r.partyBName = u"Acme Creative Co."_s;
    r.partyBRepresentative = u"Pellard"_s;
    r.partyBEmail = u"pellard@acme-creative.example"_s;
    r.partyBAddress = u"42 Mercer Avenue\nNew York, NY 10013\nUnited States"_s;
    r.partyASignatory = u"Ostrane"_s;
    r.partyASignatoryTitle = u"Creative Director"_s;
    r.partyBSignatory = u"Pellard"_s;
    r.partyBSignatoryTitle = u"Managing Director"_s;

    // The bodies repeat facts held elsewhere as plain text: the party names come from the fields
    // above, and the five weeks of the third section are also named in the second feedback item.
    // Changing one does not update the other.
    r.clauses = {
        {uiText(u"Services & Scope"_s),
         u"Northstar Studio will provide discovery, responsive visual design, front-end implementation, "
         u"content "
         u"migration for the agreed pages, quality assurance and launch support for the Acme Creative Co. "
         u"website."_s},
        {uiText(u"Fees & Payment"_s),
         u"The project fee is USD 5,730. A 50% deposit is due before work begins and the remaining 50% is "
         u"due "
         u"before final launch. Third-party fees are not included unless stated in writing."_s},
        {uiText(u"Timeline & Deliverables"_s),
         u"The expected project duration is five weeks from receipt of the deposit, required content and "
         u"timely "
         u"client feedback. Material delays in client approvals may move the delivery date."_s},
        {uiText(u"Changes & Revisions"_s),
         u"Two consolidated revision rounds are included for the agreed design deliverables. Requests "
         u"outside "
         u"the agreed scope or revision allowance require written approval of any additional fee or timeline "
         u"change."_s},
        {uiText(u"Confidentiality"_s),
         u"Each party will use reasonable care to protect confidential business information received from "
         u"the "
         u"other party and will use it only for the purposes of the project."_s},
        {uiText(u"Intellectual Property"_s),
         u"Ownership and permitted use of final project deliverables, pre-existing materials, licensed "
         u"assets "
         u"and working files should be confirmed by the parties before signature."_s},
        {uiText(u"Termination"_s), u"Either party may terminate the agreement by written notice. Amounts due "
                                   u"for approved work completed "
                                   u"up to the termination date remain payable."_s},
    };

    // Read once, so both feedback items carry the same date even if midnight passes while the
    // record is being built.
    const QString today = todayText();
    r.feedback = {
        {today, u"Fees & Payment"_s,
         uiText(u"Client asked whether the final 50% can be due at final approval rather than launch."_s),
         u"Resolved"_s, u"Updated payment wording to final approval before launch."_s},
        {today, u"Timeline & Deliverables"_s,
         uiText(u"Correct the project duration from four weeks to five weeks."_s), u"Resolved"_s,
         u"Timeline corrected to five weeks."_s},
    };
    return r;
}

} // namespace covenly
