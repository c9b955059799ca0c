#include "model/VersionRecord.h"

#include "model/ContractJson.h"

namespace covenly {

ContractRecord versionRecord(const ContractRecord& owner, const SavedVersion& version) {
    Json object = version.data.is_object() ? version.data : Json::object();
    // Versions never carry the logo, so the owner's one stands in, as when the version is opened.
    object.erase("versions");
    object["logo"] = owner.logo.toStdString();
    ContractRecord record = fromJson(object);
    record.versions = owner.versions;
    record.versionLabel = version.label;
    return record;
}

std::optional<SavedVersion> versionLabelled(const ContractRecord& owner, const QString& label) {
    for (auto it = owner.versions.crbegin(); it != owner.versions.crend(); ++it) {
        if (it->label == label)
            return *it;
    }
    return std::nullopt;
}

} // namespace covenly
