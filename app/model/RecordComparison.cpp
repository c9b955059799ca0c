/*
 * Works out what differs between two contract records and turns the result into marked text and a
 * one-line summary. Texts are split into words, each distinct word gets a number from a
 * `WordTable`, and the dtl library compares the number sequences; the spans are then built from
 * the original texts. `compareRecords` shares one table between fields, sections and feedback, so
 * a word has the same number throughout. Sections are first paired up, then checked for moves, and
 * only then compared word by word. The table holds views and not copies, so the records must stay
 * alive and unchanged during a comparison, while the result owns its text.
 */
#include "model/RecordComparison.h"

#include <QHash>

#include <string_view>
#include <unordered_map>

#include <dtl/dtl.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Sections whose words overlap at least this much (2 × shared ÷ total) are taken for one section that
// was renamed or rewritten, rather than one removed and another added.
constexpr double kSameSectionSimilarity = 0.5;

// The Unicode paragraph and line separators count as well as the ASCII breaks. Other white space,
// such as a tab, is shown as a plain space.
bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x2028);
}

// `start` and `length` are UTF-16 positions in the text the token was cut from, so a token is of
// use only together with that text.
struct Token {
    qsizetype start = 0;
    qsizetype length = 0;
    QChar separator; // what follows the word when it is shown: nothing, a space or a line break
};

// The words of a text and a number for each distinct word, shared by every text of one comparison, so
// that the diff compares numbers rather than strings.
class WordTable {
public:
    // Fills `ids` in step with the returned tokens: `ids[k]` is the number of the word at
    // `tokens[k]`. Old content of `ids` is dropped. A text that is empty or all white space gives
    // two empty lists.
    std::vector<Token> tokens(const QString& text, std::vector<int>& ids) {
        std::vector<Token> out;
        ids.clear();
        const qsizetype n = text.size();
        qsizetype i = 0;
        // Leading white space belongs to no token, so it is neither compared nor shown.
        while (i < n && text[i].isSpace())
            ++i;
        while (i < n) {
            const qsizetype start = i;
            while (i < n && !text[i].isSpace())
                ++i;
            Token token{start, i - start, QChar()};
            bool lineBreak = false;
            while (i < n && text[i].isSpace()) {
                // One break anywhere in the run makes the whole run a line break: "a \n\n b" gives
                // "a" the separator '\n'.
                lineBreak = lineBreak || isBreak(text[i]);
                ++i;
            }
            // The last word keeps a null separator even when white space follows it, so trailing
            // spaces never reach the marked text.
            if (i < n)
                token.separator = lineBreak ? u'\n' : u' ';
            out.push_back(token);
            ids.push_back(idOf(QStringView(text).sliced(start, token.length)));
        }
        return out;
    }

private:
    // The views point into the compared texts, which outlive the table.
    int idOf(QStringView word) {
        const std::u16string_view key(word.utf16(), size_t(word.size()));
        // The size is read before the insertion, so new words are numbered 0, 1, 2 and so on, and
        // a known word returns the number it already has. Words match by exact code units, so
        // "Party" and "party" are different.
        return ids_.try_emplace(key, int(ids_.size())).first->second;
    }

    // Rehashing leaves these keys valid because the characters lie in the compared texts, not in
    // the map.
    std::unordered_map<std::u16string_view, int> ids_;
};

// Keeps two rules for text built through it: no span is empty, and no two neighbours have the same
// kind. `runsIntoNextMark` relies on the second when it takes neighbouring marked spans to be of
// different kinds.
void append(MarkedText& out, TextSpan::Kind kind, QStringView text) {
    if (text.isEmpty())
        return;
    if (!out.isEmpty() && out.back().kind == kind) {
        out.back().text += text;
        return;
    }
    out.append({kind, text.toString()});
}

QString wordWithSeparator(const QString& text, const Token& token) {
    QString word = text.sliced(token.start, token.length);
    if (!token.separator.isNull())
        word += token.separator;
    return word;
}

// A text split into words, with the number of each word.
struct Words {
    std::vector<Token> tokens;
    std::vector<int> ids;
};

Words wordsOf(WordTable& table, const QString& text) {
    Words words;
    words.tokens = table.tokens(text, words.ids);
    return words;
}

// Each `Words` must come from the text passed beside it, and both from the same table, or the
// numbers and positions would not correspond. From "pay in 30 days" to "pay in 45 days" the result
// is Same "pay in ", Removed "30 ", Added "45 ", Same "days".
MarkedText compareTokens(const QString& before, const Words& beforeWords, const QString& after,
                         const Words& afterWords) {
    const std::vector<int>& beforeIds = beforeWords.ids;
    const std::vector<int>& afterIds = afterWords.ids;
    const std::vector<Token>& beforeTokens = beforeWords.tokens;
    const std::vector<Token>& afterTokens = afterWords.tokens;
    MarkedText out;
    // Equal words need no difference run. The newer text supplies the separators, so a change from
    // a space to a line break shows the newer form without a mark. Two empty texts give an empty
    // result.
    if (beforeIds == afterIds) {
        for (const Token& token : afterTokens)
            append(out, TextSpan::Kind::Same, wordWithSeparator(after, token));
        return out;
    }
    dtl::Diff<int, std::vector<int>> diff(beforeIds, afterIds);
    diff.compose();
    // Between two kept words the deleted words come first and the inserted ones after them, whichever
    // order the difference finds them in (it swaps the texts when the older one is longer).
    QString removed;
    QString added;
    // Each kept word ends the current stretch of changes, so the collected words have to be
    // written out before it to stay in reading order.
    const auto flush = [&] {
        append(out, TextSpan::Kind::Removed, removed);
        append(out, TextSpan::Kind::Added, added);
        removed.clear();
        added.clear();
    };
    for (const auto& [id, info] : diff.getSes().getSequence()) {
        switch (info.type) {
        case dtl::SES_COMMON:
            flush();
            append(out, TextSpan::Kind::Same,
                   wordWithSeparator(after, afterTokens[size_t(info.afterIdx - 1)]));
            break;
        case dtl::SES_DELETE:
            removed += wordWithSeparator(before, beforeTokens[size_t(info.beforeIdx - 1)]);
            break;
        case dtl::SES_ADD:
            added += wordWithSeparator(after, afterTokens[size_t(info.afterIdx - 1)]);
            break;
        default:
            break;
        }
    }
    // Changes after the last kept word have no common word to trigger the flush, so without this
    // call they would be lost.
    flush();
    return out;
}

MarkedText compareWordsWith(WordTable& table, const QString& before, const QString& after) {
    // C++ leaves open which argument is evaluated first, so either text may get the lower numbers.
    // That does not affect the result, since numbers are only tested for equality.
    return compareTokens(before, wordsOf(table, before), after, wordsOf(table, after));
}

// Marks a whole text as one kind, with its spacing normalised as in a comparison. The numbers are
// thrown away, so a local table is enough. An empty text gives no spans.
MarkedText whole(TextSpan::Kind kind, const QString& text) {
    WordTable table;
    std::vector<int> ids;
    MarkedText out;
    for (const Token& token : table.tokens(text, ids))
        append(out, kind, wordWithSeparator(text, token));
    return out;
}

// A section's words, counted once per occurrence and sorted, for the overlap measure.
struct SectionWords {
    Words heading;
    Words body;
    // Heading and body numbers together, in ascending order and with duplicates kept. `similarity`
    // depends on the order.
    std::vector<int> bag;
};

// Walks two sorted lists in step and counts the shared numbers, each as often as both lists have
// it. For {0,1,1,2} and {1,1,3} the two 1s are shared, so the result is 2 × 2 ÷ 7, about 0.57,
// which is enough for a match. Unsorted input would miss shared words.
double similarity(const std::vector<int>& a, const std::vector<int>& b) {
    // Two lists without words count as alike, which also avoids dividing by zero. If just one is
    // empty, the result is 0.
    if (a.empty() && b.empty())
        return 1;
    size_t shared = 0;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend();) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return 2.0 * double(shared) / double(a.size() + b.size());
}

std::vector<SectionWords> sectionWords(WordTable& table, const QList<AgreementSection>& sections) {
    std::vector<SectionWords> out;
    out.reserve(size_t(sections.size()));
    for (const AgreementSection& section : sections) {
        SectionWords words{wordsOf(table, section.title), wordsOf(table, section.body), {}};
        words.bag = words.body.ids;
        words.bag.insert(words.bag.end(), words.heading.ids.cbegin(), words.heading.ids.cend());
        // Word order is given up here on purpose: a section whose sentences were rearranged still
        // scores as the same section.
        std::sort(words.bag.begin(), words.bag.end());
        out.push_back(std::move(words));
    }
    return out;
}

// Pairs each section of the older list with at most one of the newer: the same heading and words first,
// then the same heading, then the most similar words. Returns, for each older section, its newer index.
std::vector<std::optional<size_t>> matchSections(const std::vector<SectionWords>& before,
                                                 const std::vector<SectionWords>& after) {
    std::vector<std::optional<size_t>> match(before.size());
    std::vector<bool> taken(after.size(), false);
    // Goes through the older sections in order and gives each the first free newer one that passes
    // the test. Duplicates therefore pair up in order, and pairs from an earlier pass are left
    // alone.
    const auto pairBy = [&](auto same) {
        for (size_t i = 0; i < before.size(); ++i) {
            for (size_t j = 0; j < after.size() && !match[i]; ++j) {
                if (!taken[j] && same(before[i], after[j])) {
                    match[i] = j;
                    taken[j] = true;
                }
            }
        }
    };
    // This pass has to come first. With one older "Payment" section and two newer ones, of which
    // the second is unchanged, pairing by heading alone would pick the first and report the
    // unchanged one as added.
    pairBy([](const SectionWords& a, const SectionWords& b) {
        return a.heading.ids == b.heading.ids && a.body.ids == b.body.ids;
    });
    // Empty headings are left out, since otherwise any two untitled sections would pair up
    // whatever their bodies say. Those go on to the similarity step.
    pairBy([](const SectionWords& a, const SectionWords& b) {
        return !a.heading.ids.empty() && a.heading.ids == b.heading.ids;
    });

    // Score, older index, newer index. The pairs are collected before any is accepted, so that a
    // weak match for an early section cannot take the place of a stronger one for a later section.
    std::vector<std::tuple<double, size_t, size_t>> candidates;
    for (size_t i = 0; i < before.size(); ++i) {
        if (match[i])
            continue;
        for (size_t j = 0; j < after.size(); ++j) {
            if (taken[j])
                continue;
            const double score = similarity(before[i].bag, after[j].bag);
            if (score >= kSameSectionSimilarity)
                candidates.emplace_back(score, i, j);
        }
    }
    // The most similar pairs first; among equals, the earlier sections.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    for (const auto& [score, i, j] : candidates) {
        // A section can appear in several candidates; once a better pair has used either side, the
        // remaining ones are skipped.
        if (!match[i] && !taken[j]) {
            match[i] = j;
            taken[j] = true;
        }
    }
    return match;
}

// The matched sections that keep their order relative to each other stay; the others moved.
std::vector<bool> movedPairs(const std::vector<std::optional<size_t>>& match, size_t afterCount) {
    // The matched older indexes in older order. `byAfter` holds the same indexes in newer order,
    // so any difference between the two lists is purely one of order. Unmatched sections are in
    // neither, so adding or removing a section does not make its neighbours count as moved.
    std::vector<int> byBefore;
    for (size_t i = 0; i < match.size(); ++i) {
        if (match[i])
            byBefore.push_back(int(i));
    }
    std::vector<int> byAfter;
    // The inverse of `match`, with -1 for a newer section that has no partner.
    std::vector<int> beforeOf(afterCount, -1);
    for (size_t i = 0; i < match.size(); ++i) {
        if (match[i])
            beforeOf[*match[i]] = int(i);
    }
    for (const int i : beforeOf) {
        if (i >= 0)
            byAfter.push_back(i);
    }
    std::vector<bool> moved(match.size(), false);
    if (byBefore == byAfter)
        return moved;
    dtl::Diff<int, std::vector<int>> diff(byBefore, byAfter);
    diff.compose();
    for (const auto& [i, info] : diff.getSes().getSequence()) {
        // A moved index shows up once as deleted and once as added, and both set the same flag.
        // With older sections 0, 1, 2 now in the order 1, 2, 0, the diff keeps 1 and 2, so only
        // section 0 is marked as moved.
        if (info.type != dtl::SES_COMMON)
            moved[size_t(i)] = true;
    }
    return moved;
}

QList<SectionChange> compareSections(WordTable& table, const QList<AgreementSection>& before,
                                     const QList<AgreementSection>& after) {
    const std::vector<SectionWords> beforeWords = sectionWords(table, before);
    const std::vector<SectionWords> afterWords = sectionWords(table, after);
    const std::vector<std::optional<size_t>> match = matchSections(beforeWords, afterWords);
    const std::vector<bool> moved = movedPairs(match, afterWords.size());

    // Ordered by the newer list; a removed section follows the newer place of the section it came after.
    std::map<std::tuple<qsizetype, int, qsizetype>, SectionChange> ordered;
    std::vector<bool> matched(after.size(), false);
    // With -1, sections removed before any match sort ahead of newer section 0.
    qsizetype lastAfter = -1;
    for (size_t i = 0; i < match.size(); ++i) {
        const AgreementSection& old = before[qsizetype(i)];
        // The middle 1 in the key puts a removed section behind the entry at the same newer place,
        // which has 0, and the older index keeps several removed ones in order. If A, X, B becomes
        // A, N, B with X and N unrelated, X gets (0, 1, 1) and N gets (1, 0, 0), so X is listed
        // before N.
        if (!match[i]) {
            SectionChange change;
            change.kind = SectionChange::Kind::Removed;
            change.beforeIndex = qsizetype(i);
            change.heading = whole(TextSpan::Kind::Removed, old.title);
            change.body = whole(TextSpan::Kind::Removed, old.body);
            ordered.emplace(std::tuple(lastAfter, 1, qsizetype(i)), std::move(change));
            continue;
        }
        const size_t j = *match[i];
        // Must be set before unchanged sections are skipped below, or the last loop would report
        // them as added.
        matched[j] = true;
        // The furthest newer place so far, not simply the latest one, so the value never falls and
        // removed sections keep their older order even when matched sections have moved.
        lastAfter = std::max(lastAfter, qsizetype(j));
        const AgreementSection& now = after[qsizetype(j)];
        SectionChange change;
        change.beforeIndex = qsizetype(i);
        change.afterIndex = qsizetype(j);
        change.moved = moved[i];
        // The numbers can be compared directly because both lists were numbered by the same table.
        // Changes in spacing alone do not count.
        change.headingChanged = beforeWords[i].heading.ids != afterWords[j].heading.ids;
        change.bodyChanged = beforeWords[i].body.ids != afterWords[j].body.ids;
        if (!change.moved && !change.headingChanged && !change.bodyChanged)
            continue;
        // A text change takes precedence over a move: a section with both has the kind Changed and
        // keeps `moved` set, so it is counted once, as changed.
        change.kind = change.headingChanged || change.bodyChanged ? SectionChange::Kind::Changed
                                                                  : SectionChange::Kind::Moved;
        // The heading is filled in even when it did not change, so that the entry can be
        // identified. The body stays empty unless its words differ.
        change.heading = compareTokens(old.title, beforeWords[i].heading, now.title, afterWords[j].heading);
        if (change.bodyChanged)
            change.body = compareTokens(old.body, beforeWords[i].body, now.body, afterWords[j].body);
        // Each newer index gets at most one entry with a middle 0, either here or as an added
        // section below, so `emplace` finds no existing key.
        ordered.emplace(std::tuple(qsizetype(j), 0, qsizetype(0)), std::move(change));
    }
    for (size_t j = 0; j < matched.size(); ++j) {
        if (matched[j])
            continue;
        SectionChange change;
        change.kind = SectionChange::Kind::Added;
        change.afterIndex = qsizetype(j);
        change.heading = whole(TextSpan::Kind::Added, after[qsizetype(j)].title);
        change.body = whole(TextSpan::Kind::Added, after[qsizetype(j)].body);
        ordered.emplace(std::tuple(qsizetype(j), 0, qsizetype(0)), std::move(change));
    }
    QList<SectionChange> out;
    out.reserve(qsizetype(ordered.size()));
    for (auto& [key, change] : ordered)
        out.append(std::move(change));
    return out;
}

QList<FeedbackChange> compareFeedback(WordTable& table, const QList<FeedbackItem>& before,
                                      const QList<FeedbackItem>& after) {
    // An item is known by its date, area and words; its status and resolution are what may change.
    QHash<QString, int> identities;
    const auto identity = [&](const FeedbackItem& item) {
        // The U+001F between the parts keeps their borders apart: area "ab" with text "c" and area
        // "a" with text "bc" do not run together into one key.
        const QString key =
            item.date.trimmed() + u'\x1f' + item.area.simplified() + u'\x1f' + item.text.simplified();
        const auto found = identities.constFind(key);
        // As in `WordTable`, the size before the insertion is the next free number. Both lists go
        // through this one table, so equal items get equal numbers, and identical items within a
        // list share one.
        return found != identities.cend() ? *found : *identities.insert(key, int(identities.size()));
    };
    std::vector<int> beforeIds;
    std::vector<int> afterIds;
    for (const FeedbackItem& item : before)
        beforeIds.push_back(identity(item));
    for (const FeedbackItem& item : after)
        afterIds.push_back(identity(item));

    QList<FeedbackChange> out;
    // The comparison respects order, so an item whose place among the others changed can appear as
    // removed and added. An edited date, area or text has the same effect, because the item then
    // has a new identity.
    dtl::Diff<int, std::vector<int>> diff(beforeIds, afterIds);
    diff.compose();
    for (const auto& [id, info] : diff.getSes().getSequence()) {
        FeedbackChange change;
        if (info.type == dtl::SES_DELETE) {
            change.kind = FeedbackChange::Kind::Removed;
            change.beforeIndex = qsizetype(info.beforeIdx - 1);
            change.before = before[*change.beforeIndex];
        } else if (info.type == dtl::SES_ADD) {
            change.kind = FeedbackChange::Kind::Added;
            change.afterIndex = qsizetype(info.afterIdx - 1);
            change.after = after[*change.afterIndex];
        } else {
            change.beforeIndex = qsizetype(info.beforeIdx - 1);
            change.afterIndex = qsizetype(info.afterIdx - 1);
            change.before = before[*change.beforeIndex];
            change.after = after[*change.afterIndex];
            change.statusChanged = change.before.status != change.after.status;
            change.resolutionChanged = !sameWords(change.before.resolution, change.after.resolution);
            // A paired item with no difference in status or in the words of its resolution is not
            // reported.
            if (!change.statusChanged && !change.resolutionChanged)
                continue;
            // The texts are taken from the lists and not from `change`, because the table keeps
            // views of them after `change` has gone out of scope. The comparison is filled in even
            // if only the status differs.
            change.resolution = compareWordsWith(table, before[*change.beforeIndex].resolution,
                                                 after[*change.afterIndex].resolution);
        }
        out.append(std::move(change));
    }
    return out;
}

// Ties a field's JSON key to its member and its English name, so that comparing and naming work
// from one table. The member pointer lets one loop read the same field from both records.
struct FieldSpec {
    const char16_t* key;
    QString ContractRecord::*member;
    const char16_t* englishName;
};

// The order here is the order in which changed fields are reported. A new field needs its row and
// a higher array size: with a size too large, the spare rows would hold null pointers that
// `compareFields` would follow.
const std::array<FieldSpec, 21> kFields{{
    {u"agreementType", &ContractRecord::agreementType, u"Agreement type"},
    {u"contractNumber", &ContractRecord::contractNumber, u"Contract number"},
    {u"agreementTitle", &ContractRecord::agreementTitle, u"Agreement title"},
    {u"effectiveDate", &ContractRecord::effectiveDate, u"Effective date"},
    {u"endDate", &ContractRecord::endDate, u"End date"},
    {u"jurisdiction", &ContractRecord::jurisdiction, u"Jurisdiction"},
    {u"partyAName", &ContractRecord::partyAName, u"Party A name"},
    {u"partyARepresentative", &ContractRecord::partyARepresentative, u"Party A representative"},
    {u"partyAEmail", &ContractRecord::partyAEmail, u"Party A email"},
    {u"partyAAddress", &ContractRecord::partyAAddress, u"Party A address"},
    {u"partyBName", &ContractRecord::partyBName, u"Party B name"},
    {u"partyBRepresentative", &ContractRecord::partyBRepresentative, u"Party B representative"},
    {u"partyBEmail", &ContractRecord::partyBEmail, u"Party B email"},
    {u"partyBAddress", &ContractRecord::partyBAddress, u"Party B address"},
    {u"partyASignatory", &ContractRecord::partyASignatory, u"Party A signatory"},
    {u"partyASignatoryTitle", &ContractRecord::partyASignatoryTitle, u"Party A title"},
    {u"partyBSignatory", &ContractRecord::partyBSignatory, u"Party B signatory"},
    {u"partyBSignatoryTitle", &ContractRecord::partyBSignatoryTitle, u"Party B title"},
    {u"accentColor", &ContractRecord::accentColor, u"Accent colour"},
    {u"template", &ContractRecord::templateName, u"Template"},
    {u"logo", &ContractRecord::logo, u"Logo"},
}};

QList<FieldChange> compareFields(WordTable& table, const ContractRecord& before,
                                 const ContractRecord& after) {
    QList<FieldChange> out;
    for (const FieldSpec& spec : kFields) {
        const QString& a = before.*spec.member;
        const QString& b = after.*spec.member;
        const QString key = QString::fromUtf16(spec.key);
        // The logo is compared byte for byte; its text is not words.
        if (key == u"logo"_s ? a == b : sameWords(a, b))
            continue;
        FieldChange change{key, a, b, {}};
        // For the logo, `words` stays empty and only the `before` and `after` values tell of the
        // change.
        if (key != u"logo"_s)
            change.words = compareWordsWith(table, a, b);
        out.append(std::move(change));
    }
    return out;
}

} // namespace

// Counts by kind only, so a section that was both changed and moved is missing from the count for
// Moved.
qsizetype RecordComparison::countSections(SectionChange::Kind kind) const {
    return std::count_if(sections.cbegin(), sections.cend(),
                         [kind](const SectionChange& c) { return c.kind == kind; });
}

qsizetype RecordComparison::countFeedback(FeedbackChange::Kind kind) const {
    return std::count_if(feedback.cbegin(), feedback.cend(),
                         [kind](const FeedbackChange& c) { return c.kind == kind; });
}

RecordComparison compareRecords(const ContractRecord& before, const ContractRecord& after) {
    WordTable table;
    RecordComparison out;
    out.fields = compareFields(table, before, after);
    out.sections = compareSections(table, before.clauses, after.clauses);
    out.feedback = compareFeedback(table, before.feedback, after.feedback);
    return out;
}

MarkedText compareWords(const QString& before, const QString& after) {
    WordTable table;
    return compareWordsWith(table, before, after);
}

// The last span has no successor and gives false. For "pay 30" against "pay 45", the Removed "30"
// and Added "45" touch, so the answer for span 1 is true; with a word after them, "30 " already
// ends in a space.
bool runsIntoNextMark(const MarkedText& text, qsizetype i) {
    if (i + 1 >= text.size() || text[i].kind == TextSpan::Kind::Same ||
        text[i + 1].kind == TextSpan::Kind::Same || text[i].text.isEmpty() || text[i + 1].text.isEmpty())
        return false;
    return !text[i].text.back().isSpace() && !text[i + 1].text.front().isSpace();
}

// `simplified` trims the ends and turns each inner run of white space into one space, so even a
// line break in place of a space counts as no change.
bool sameWords(const QString& a, const QString& b) {
    return a.simplified() == b.simplified();
}

MarkedText condensed(const MarkedText& text, int keepWords) {
    // A single span has no neighbour of another kind, so there is no change to show the
    // surroundings of, and it stays whole.
    if (text.size() < 2)
        return text;
    MarkedText out;
    for (qsizetype s = 0; s < text.size(); ++s) {
        const TextSpan& span = text[s];
        // Each piece is a word with the space or line break after it.
        QStringList pieces;
        for (qsizetype i = 0, from = 0; i < span.text.size(); ++i) {
            if (span.text[i].isSpace() || i + 1 == span.text.size()) {
                pieces << span.text.sliced(from, i + 1 - from);
                from = i + 1;
            }
        }
        // Words are kept only on the sides that border another span: the first span keeps none at
        // its start and the last none at its end.
        const qsizetype head = s == 0 ? 0 : keepWords;
        const qsizetype tail = s + 1 == text.size() ? 0 : keepWords;
        // Marked spans are never shortened. The margin of 3 means that an ellipsis replaces at
        // least four words: with 12 words kept, an opening span of 15 words stays whole, while one
        // of 16 becomes the ellipsis and its last 12.
        if (span.kind != TextSpan::Kind::Same || pieces.size() <= head + tail + 3) {
            append(out, span.kind, span.text);
            continue;
        }
        QString shortened = pieces.mid(0, head).join(QString());
        // The space is added only when words follow the ellipsis. Words before it bring their own
        // separator.
        shortened += tail > 0 ? u"\u2026 "_s : u"\u2026"_s;
        shortened += pieces.mid(pieces.size() - tail).join(QString());
        append(out, span.kind, shortened);
    }
    return out;
}

// A key that is not in the table is returned as it is.
QString fieldNameEnglish(const QString& key) {
    for (const FieldSpec& spec : kFields) {
        if (key == QString::fromUtf16(spec.key))
            return QString::fromUtf16(spec.englishName);
    }
    return key;
}

// Builds up to three groups, for sections, fields and feedback, with commas inside a group and
// semicolons between groups. The wording comes entirely from `text`, but the order of the phrases
// and the punctuation are fixed here.
QString changeSummary(const RecordComparison& c, const TextLookup& text) {
    using S = SectionChange::Kind;
    using F = FeedbackChange::Kind;
    // Each count above nought as its phrase for one, or for more with the count as {n}; the keys are
    // marked so that the catalogues are checked for them.
    const auto group = [&text](const std::vector<std::tuple<qsizetype, QString, QString>>& phrases) {
        QStringList parts;
        for (const auto& [n, one, many] : phrases) {
            if (n == 1)
                parts << text(one, {});
            else if (n > 1)
                parts << text(many, {{u"n"_s, QVariant::fromValue(n)}});
        }
        return parts.join(u", "_s);
    };
    QStringList groups;
    groups << group(
        {{c.countSections(S::Changed), uiTextKey(u"1 section changed"_s),
          uiTextKey(u"{n} sections changed"_s)},
         {c.countSections(S::Added), uiTextKey(u"1 section added"_s), uiTextKey(u"{n} sections added"_s)},
         {c.countSections(S::Removed), uiTextKey(u"1 section removed"_s),
          uiTextKey(u"{n} sections removed"_s)},
         {c.countSections(S::Moved), uiTextKey(u"1 section moved"_s), uiTextKey(u"{n} sections moved"_s)}});
    groups << group({{c.fields.size(), uiTextKey(u"1 field changed"_s), uiTextKey(u"{n} fields changed"_s)}});
    groups << group({{c.countFeedback(F::Added), uiTextKey(u"1 feedback item added"_s),
                      uiTextKey(u"{n} feedback items added"_s)},
                     {c.countFeedback(F::Removed), uiTextKey(u"1 feedback item removed"_s),
                      uiTextKey(u"{n} feedback items removed"_s)},
                     {c.countFeedback(F::Changed), uiTextKey(u"1 feedback item changed"_s),
                      uiTextKey(u"{n} feedback items changed"_s)}});
    // A group whose counts are all nought is an empty string; left in, it would produce a stray ";
    // ". If no group remains, the records have no reported difference.
    groups.removeAll(QString());
    return groups.isEmpty() ? text(uiTextKey(u"No differences."_s), {}) : groups.join(u"; "_s);
}

QString changeSummaryEnglish(const RecordComparison& comparison) {
    return changeSummary(comparison, fillPlaceholders);
}

} // namespace covenly
