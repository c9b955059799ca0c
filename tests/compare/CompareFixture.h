#pragma once

#include "model/ContractJson.h"
#include "model/SampleContract.h"

namespace covenly::editortest {

// The sample contract as its working draft, with a Version 1 that differs from it in one word of the
// first section, the client's email and a section the draft added since.
inline ContractRecord draftWithVersion() {
    using namespace Qt::StringLiterals;
    ContractRecord draft = sampleContract();
    draft.clauses[0].body = u"Payment is due within thirty days of each invoice. Work starts on signing."_s;
    Json data = toJson(draft);
    data.erase("versions");
    data.erase("logo");
    data["versionNote"] = "";
    data["versionLabel"] = "Version 1";
    draft.versions = {{u"Version 1"_s, u"Sent to the client"_s, {}, data}};
    draft.clauses[0].body =
        u"Payment is due within forty-five days of each invoice. Work starts on signing."_s;
    draft.clauses.append({u"Hosting"_s, u"One year of hosting is included."_s});
    draft.partyBEmail = u"legal@client.example"_s;
    return draft;
}

} // namespace covenly::editortest
