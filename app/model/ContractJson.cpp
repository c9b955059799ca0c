/*
 * Converts contract records to JSON and back. Writing copies the fields as they stand into an
 * ordered object; reading goes field by field through small helpers that return nothing for an
 * unusable value, so that the caller can put in the default. There are two reading styles:
 * top-level fields accept only strings, while most list members also take other values as their
 * text. Copying a record sends it through both directions, and the blank record doubles as the
 * result for input that is not an object.
 */
#include "model/ContractJson.h"

#include "model/ContractStyle.h"

#include "model/DateText.h"
#include "model/FeedbackStatus.h"
#include "model/JsonText.h"
#include "model/Limits.h"
#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

const QString kDefaultAgreementType = u"Service Agreement"_s;
const QString kDefaultContractNumber = u"CTR-0001"_s;
const QString kDefaultTemplate = kClassicTemplate.toString();
const QString kDefaultVersionLabel = u"Working draft"_s;

Json text(const QString& value) {
    return toUtf8String(value);
}

// The value under `key` of an object, or null when the key is absent.
const Json* member(const Json& object, const char* key) {
    // The pointer looks into `object`, so it holds only while that object lives and is not
    // changed. A key present with null gives a pointer to that null, not nullptr, which lets
    // callers tell the two cases apart.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Top-level fields take strings only.
std::optional<QString> stringAt(const Json& object, const char* key) {
    // A number or null counts as absent here: a contract number stored as 42 reads as none, and
    // fromJson then fills in "CTR-0001".
    const Json* v = member(object, key);
    if (v == nullptr || !v->is_string()) {
        return std::nullopt;
    }
    return fromUtf8String(v->get_ref<const std::string&>());
}

// Only an absent or non-string value takes the fallback; an empty string that is present stays
// empty.
QString stringOr(const Json& object, const char* key, const QString& fallback) {
    return stringAt(object, key).value_or(fallback);
}

// Members of lists read leniently: a present value that is not a string is turned into its text, so a
// heading typed as 42 by another tool is kept as "42". Missing and null give none.
std::optional<QString> textFormAt(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (v == nullptr || v->is_null() || v->is_discarded()) {
        return std::nullopt;
    }
    if (v->is_string()) {
        return fromUtf8String(v->get_ref<const std::string&>());
    }
    if (v->is_boolean()) {
        return v->get<bool>() ? u"true"_s : u"false"_s;
    }
    // Numbers, arrays and objects become compact JSON text. The replace handler puts a substitute
    // character for bytes that are not UTF-8, where the default handler would throw.
    return fromUtf8String(v->dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isBase64Letter(char16_t u) {
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
           u == u'/';
}

// Standard-alphabet Base64 with its "=" fill: whole groups of four, fill only in the last one. Any
// stray character (a line break, a URL-safe letter) makes the logo unusable rather than half-decoded.
bool isUsableLogo(const QString& value) {
    // Having no logo is a valid state. Leaving here also keeps the index n - 2 below in range,
    // since a length that passes the next check is then at least four.
    if (value.isEmpty()) {
        return true;
    }
    const qsizetype n = value.size();
    if (n > kMaxLogoBase64 || n % 4 != 0) {
        return false;
    }
    qsizetype fill = 0;
    // At most two places count as fill. With "====" the fill is 2, so the loop still meets "=" at
    // the start and refuses the text.
    if (value.at(n - 1) == u'=') {
        fill = value.at(n - 2) == u'=' ? 2 : 1;
    }
    for (qsizetype i = 0; i < n - fill; ++i) {
        if (!isBase64Letter(value.at(i).unicode())) {
            return false;
        }
    }
    return true;
}

// Keeps the order of the array and counts only what it keeps: with a limit of 2, the elements 7,
// {}, {} and {} give the first two objects, as the 7 is skipped without using up the limit.
template <typename T, typename Read> QList<T> readObjects(const Json& array, int limit, Read read) {
    QList<T> out;
    for (const Json& element : array) {
        if (out.size() >= limit) {
            break;
        }
        if (element.is_object()) {
            out.append(read(element));
        }
    }
    return out;
}

} // namespace

Json toJson(const AgreementSection& section) {
    Json j = Json::object();
    j["title"] = text(section.title);
    j["body"] = text(section.body);
    return j;
}

// Each member falls back on its own, so a missing title does not cost the section its body.
AgreementSection agreementSectionFromJson(const Json& value) {
    AgreementSection section;
    if (!value.is_object()) {
        return section;
    }
    section.title = textFormAt(value, "title").value_or(QString());
    section.body = textFormAt(value, "body").value_or(QString());
    return section;
}

Json toJson(const FeedbackItem& item) {
    Json j = Json::object();
    j["date"] = text(item.date);
    j["area"] = text(item.area);
    j["text"] = text(item.text);
    j["status"] = text(item.status);
    j["resolution"] = text(item.resolution);
    return j;
}

FeedbackItem feedbackItemFromJson(const Json& value) {
    FeedbackItem item;
    if (!value.is_object()) {
        return item;
    }
    const QString date = textFormAt(value, "date").value_or(QString());
    // The text is kept as typed, not rewritten from the parsed date: "2023-02-31" passes and stays
    // so, while "soon" becomes empty.
    item.date = parseDateText(date) ? date : QString();
    item.area = textFormAt(value, "area").value_or(QString());
    item.text = textFormAt(value, "text").value_or(QString());
    // Read as a string only, unlike the free-text members, since the value has to be one of the
    // known statuses; anything else ends as "Open".
    const QString status = stringOr(value, "status", QString());
    item.status = isFeedbackStatus(status) ? status : u"Open"_s;
    item.resolution = textFormAt(value, "resolution").value_or(QString());
    return item;
}

Json toJson(const SavedVersion& version) {
    Json j = Json::object();
    j["label"] = text(version.label);
    j["note"] = text(version.note);
    j["savedAt"] = text(isoDateTimeText(version.savedAt));
    // The snapshot goes in as nested JSON, not as text inside a string, because
    // savedVersionFromJson insists on an object here.
    j["data"] = version.data;
    return j;
}

std::optional<SavedVersion> savedVersionFromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    // The snapshot is the one member without a default: a version lacking it is refused, whereas a
    // missing label, note or time is filled in. What the object contains is not checked here.
    const Json* data = member(value, "data");
    if (data == nullptr || !data->is_object()) {
        return std::nullopt;
    }
    SavedVersion version;
    version.label = textFormAt(value, "label").value_or(u"Saved version"_s);
    version.note = textFormAt(value, "note").value_or(QString());
    std::optional<Timestamp> savedAt;
    if (const auto savedText = textFormAt(value, "savedAt")) {
        savedAt = parseIsoDateTime(*savedText);
    }
    // With no readable time the version gets the moment of reading, so reading the same text again
    // later gives a different time.
    version.savedAt = savedAt ? *savedAt : Timestamp::nowLocal();
    version.data = *data;
    return version;
}

// Json keeps insertion order, so the order of these assignments is the key order of the output.
// fromJson looks the values up by these same names; a key renamed here alone would be read back as
// its default.
Json toJson(const ContractRecord& r) {
    Json j = Json::object();
    j["agreementType"] = text(r.agreementType);
    j["contractNumber"] = text(r.contractNumber);
    j["agreementTitle"] = text(r.agreementTitle);
    j["effectiveDate"] = text(r.effectiveDate);
    j["endDate"] = text(r.endDate);
    j["jurisdiction"] = text(r.jurisdiction);
    j["partyAName"] = text(r.partyAName);
    j["partyARepresentative"] = text(r.partyARepresentative);
    j["partyAEmail"] = text(r.partyAEmail);
    j["partyAAddress"] = text(r.partyAAddress);
    j["partyBName"] = text(r.partyBName);
    j["partyBRepresentative"] = text(r.partyBRepresentative);
    j["partyBEmail"] = text(r.partyBEmail);
    j["partyBAddress"] = text(r.partyBAddress);
    j["versionNote"] = text(r.versionNote);
    j["partyASignatory"] = text(r.partyASignatory);
    j["partyASignatoryTitle"] = text(r.partyASignatoryTitle);
    j["partyBSignatory"] = text(r.partyBSignatory);
    j["partyBSignatoryTitle"] = text(r.partyBSignatoryTitle);
    j["accentColor"] = text(r.accentColor);
    j["template"] = text(r.templateName);
    j["logo"] = text(r.logo);
    j["versionLabel"] = text(r.versionLabel);
    Json clauses = Json::array();
    for (const AgreementSection& s : r.clauses) {
        clauses.push_back(toJson(s));
    }
    j["clauses"] = std::move(clauses);
    Json feedback = Json::array();
    for (const FeedbackItem& f : r.feedback) {
        feedback.push_back(toJson(f));
    }
    j["feedback"] = std::move(feedback);
    Json versions = Json::array();
    for (const SavedVersion& v : r.versions) {
        versions.push_back(toJson(v));
    }
    j["versions"] = std::move(versions);
    return j;
}

// The plain strings go through stringOr; dates, colour, template and logo must also pass their own
// check, or their default replaces them. One bad value therefore never costs the record its other
// fields.
ContractRecord fromJson(const Json& value) {
    if (!value.is_object()) {
        return blankContract();
    }
    ContractRecord r;
    r.agreementType = stringOr(value, "agreementType", kDefaultAgreementType);
    r.contractNumber = stringOr(value, "contractNumber", kDefaultContractNumber);
    r.agreementTitle = stringOr(value, "agreementTitle", QString());

    const auto effective = stringAt(value, "effectiveDate");
    // An unusable effective date becomes today, but an unusable end date becomes empty, so a
    // record can go without one.
    r.effectiveDate = effective && parseDateText(*effective) ? *effective : todayText();
    const auto end = stringAt(value, "endDate");
    r.endDate = end && parseDateText(*end) ? *end : QString();

    r.jurisdiction = stringOr(value, "jurisdiction", QString());
    r.partyAName = stringOr(value, "partyAName", QString());
    r.partyARepresentative = stringOr(value, "partyARepresentative", QString());
    r.partyAEmail = stringOr(value, "partyAEmail", QString());
    r.partyAAddress = stringOr(value, "partyAAddress", QString());
    r.partyBName = stringOr(value, "partyBName", QString());
    r.partyBRepresentative = stringOr(value, "partyBRepresentative", QString());
    r.partyBEmail = stringOr(value, "partyBEmail", QString());
    r.partyBAddress = stringOr(value, "partyBAddress", QString());
    r.versionNote = stringOr(value, "versionNote", QString());
    r.partyASignatory = stringOr(value, "partyASignatory", QString());
    r.partyASignatoryTitle = stringOr(value, "partyASignatoryTitle", QString());
    r.partyBSignatory = stringOr(value, "partyBSignatory", QString());
    r.partyBSignatoryTitle = stringOr(value, "partyBSignatoryTitle", QString());

    const auto accent = stringAt(value, "accentColor");
    // An accepted colour keeps the letter case it was stored in; effectiveAccentColor does the
    // lower-casing.
    r.accentColor = accent && isAccentColor(*accent) ? *accent : defaultAccentColor();
    const auto templateName = stringAt(value, "template");
    r.templateName = templateName && isTemplateName(*templateName) ? *templateName : kDefaultTemplate;
    const auto logo = stringAt(value, "logo");
    r.logo = logo && isUsableLogo(*logo) ? *logo : QString();
    r.versionLabel = stringOr(value, "versionLabel", kDefaultVersionLabel);

    // An absent list means a record from before sections existed, which gets the built-in ones; a present
    // but empty or unusable one means the user removed them all.
    if (const Json* clauses = member(value, "clauses")) {
        if (clauses->is_array()) {
            r.clauses = readObjects<AgreementSection>(*clauses, kMaxSections, agreementSectionFromJson);
        }
    } else {
        r.clauses = builtInSections();
    }
    if (const Json* feedback = member(value, "feedback"); feedback != nullptr && feedback->is_array()) {
        r.feedback = readObjects<FeedbackItem>(*feedback, kMaxFeedback, feedbackItemFromJson);
    }
    if (const Json* versions = member(value, "versions"); versions != nullptr && versions->is_array()) {
        // Does not use readObjects because savedVersionFromJson may refuse an element: an object
        // without usable "data" is dropped and does not count towards the limit. Once the limit is
        // reached, the rest of the array is left unread.
        for (const Json& element : *versions) {
            if (r.versions.size() >= kMaxVersions) {
                break;
            }
            if (auto version = savedVersionFromJson(element)) {
                r.versions.append(std::move(*version));
            }
        }
    }
    return r;
}

ContractRecord deepCopy(const ContractRecord& record) {
    // Going through fromJson means a copy can differ from its source: an effective date that does
    // not parse comes back as today, for example. If the text itself is refused, the null Json
    // makes fromJson return the blank record.
    const std::optional<Json> parsed = parseJsonText(compactJsonText(toJson(record)));
    return fromJson(parsed ? *parsed : Json());
}

// Fields not set here stay empty, among them the title, end date, parties, logo, feedback and
// versions. The values match what fromJson gives for absent keys, so an empty object reads as this
// same record; a default changed in one place has to change in the other.
ContractRecord blankContract() {
    ContractRecord r;
    r.agreementType = kDefaultAgreementType;
    r.contractNumber = kDefaultContractNumber;
    r.effectiveDate = todayText();
    r.accentColor = defaultAccentColor();
    r.templateName = kDefaultTemplate;
    r.versionLabel = kDefaultVersionLabel;
    r.clauses = builtInSections();
    return r;
}

QList<AgreementSection> builtInSections() {
    // Headings are looked up when this runs and are then ordinary text in the record, so a later
    // change of language does not touch them; the bodies are English whatever the language.
    return {
        {uiText(u"Services & Scope"_s),
         u"Party A will provide the services described and approved by the parties. Any material work "
         u"outside "
         u"the agreed scope should be documented and approved before it is performed."_s},
        {uiText(u"Fees & Payment"_s), u"Fees, payment schedule, reimbursable expenses, taxes and payment "
                                      u"method should be stated clearly here "
                                      u"before the agreement is signed."_s},
        {uiText(u"Timeline & Deliverables"_s),
         u"The parties should record the expected timeline, key deliverables, dependencies and any client "
         u"responsibilities that may affect delivery."_s},
        {uiText(u"Changes & Revisions"_s), u"Changes to scope, deliverables, timing or fees should be "
                                           u"documented and agreed by both parties before "
                                           u"they take effect."_s},
        {uiText(u"Termination"_s), u"The parties should specify how either party may end the agreement, any "
                                   u"notice requirements and how "
                                   u"outstanding work or payments will be handled."_s},
    };
}

QByteArray compactJsonText(const Json& value) {
    // Indent -1 puts everything on one line, and `false` leaves letters beyond ASCII as UTF-8
    // instead of escaping them. The replace handler keeps a malformed byte from throwing.
    const std::string out = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace covenly
