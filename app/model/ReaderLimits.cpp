/*
 * Counts the list entries and logo characters in a contract's JSON object and words a description
 * for each count above its limit. Each list is counted with a test for which elements qualify, and
 * `noteList` adds a line only when the count is too high. It reads the object without changing it.
 */
#include "model/ReaderLimits.h"

#include "model/JsonText.h"
#include "model/Limits.h"

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The pointer refers into `object`, so it is good only while that object lives unchanged. Null
// covers both a missing key and a value of another type.
const Json* arrayAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

template <typename Counted> qsizetype countIn(const Json& object, const char* key, Counted counted) {
    const Json* array = arrayAt(object, key);
    if (array == nullptr) {
        return 0;
    }
    qsizetype n = 0;
    for (const Json& element : *array) {
        if (counted(element)) {
            ++n;
        }
    }
    return n;
}

bool isObject(const Json& element) {
    return element.is_object();
}

bool hasVersionData(const Json& element) {
    if (!element.is_object()) {
        return false;
    }
    const auto data = element.find("data");
    return data != element.end() && data->is_object();
}

// A count equal to the limit adds nothing: 40 sections pass silently, while 41 give "41 sections:
// only the first 40 are kept".
void noteList(QStringList& out, qsizetype found, int kept, const QString& what) {
    if (found > kept) {
        out << QString::number(found) + u' ' + what + u": only the first "_s + QString::number(kept) +
                   u" are kept"_s;
    }
}

} // namespace

QStringList contentOverLimits(const Json& object) {
    QStringList out;
    if (!object.is_object()) {
        return out;
    }
    noteList(out, countIn(object, "clauses", isObject), kMaxSections, u"sections"_s);
    noteList(out, countIn(object, "feedback", isObject), kMaxFeedback, u"feedback items"_s);
    noteList(out, countIn(object, "versions", hasVersionData), kMaxVersions, u"versions"_s);
    if (const auto logo = object.find("logo");
        logo != object.end() && logo->is_string() &&
        logo->get_ref<const std::string&>().size() > size_t(kMaxLogoBase64)) {
        // Counted as the record counts text, in UTF-16 code units; no text has more of them than bytes.
        const qsizetype length = fromUtf8String(logo->get_ref<const std::string&>()).size();
        // The second test is needed because text outside ASCII has more bytes than code units:
        // 200000 times "é" is 400000 bytes but only 200000 units, which is within the limit.
        if (length > kMaxLogoBase64) {
            out << u"a logo of "_s + QString::number(length) + u" characters: longer than the "_s +
                       QString::number(kMaxLogoBase64) + u" kept, so it is left out"_s;
        }
    }
    return out;
}

} // namespace covenly
