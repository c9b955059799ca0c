#pragma once

#include "model/ContractRecord.h"
#include "text/UiText.h"

#include <QList>
#include <QString>

#include <optional>

namespace covenly {

// One run of a word-level comparison of two texts.
struct TextSpan {
    enum class Kind { Same, Added, Removed };
    Kind kind = Kind::Same;
    QString text;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A text as "before" and "after" read together: the words both share, and the words each has alone,
// in reading order. Runs of white space between words count as one space (a line break stays a line
// break), so a text that differs only in its spacing has no Added or Removed runs.
using MarkedText = QList<TextSpan>;

// A field of the record other than its lists, by its JSON key ("agreementTitle", "partyBEmail", "logo").
struct FieldChange {
    QString key;
    QString before;
    QString after;
    MarkedText words;
};

struct SectionChange {
    enum class Kind { Added, Removed, Moved, Changed };
    Kind kind = Kind::Changed;
    std::optional<qsizetype> beforeIndex; // position in the older record, from 0
    std::optional<qsizetype> afterIndex;  // position in the newer record, from 0
    bool moved = false;                   // also true for a changed section that changed its place
    bool headingChanged = false;
    bool bodyChanged = false;
    MarkedText heading;
    MarkedText body;
};

struct FeedbackChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    std::optional<qsizetype> beforeIndex;
    std::optional<qsizetype> afterIndex;
    FeedbackItem before; // empty for an added item
    FeedbackItem after;  // empty for a removed item
    bool statusChanged = false;
    bool resolutionChanged = false;
    MarkedText resolution;
};

// What tells two records apart, field by field, section by section and feedback item by feedback item.
// Sections are listed in the newer record's order, each removed one where it stood in the older record;
// sections without a change are left out. Versions and the version label and note are not compared:
// they say which copy a record is, not what it agrees.
struct RecordComparison {
    QList<FieldChange> fields;
    QList<SectionChange> sections;
    QList<FeedbackChange> feedback;

    bool identical() const { return fields.isEmpty() && sections.isEmpty() && feedback.isEmpty(); }
    qsizetype countSections(SectionChange::Kind kind) const;
    qsizetype countFeedback(FeedbackChange::Kind kind) const;
};

RecordComparison compareRecords(const ContractRecord& before, const ContractRecord& after);

// The word-level comparison of two texts (see MarkedText); neighbouring runs of one kind are joined.
MarkedText compareWords(const QString& before, const QString& after);

// The marked text with long unchanged stretches shortened to their first and last `keepWords` words around
// an ellipsis ("…"), so that one changed word of a long text is shown with its surroundings only.
MarkedText condensed(const MarkedText& text, int keepWords = 12);

// Whether the two texts hold the same words (white space does not count).
bool sameWords(const QString& a, const QString& b);

// Whether span `i` of the text is marked and runs straight into a marked span of the other kind after
// it: a word replaced at the end of a text has no space after it. Shown with their marks, the two words
// need a space between them, or they read as one.
bool runsIntoNextMark(const MarkedText& text, qsizetype i);

// The English name of a field, as the documents and the command line print it ("Party B email").
QString fieldNameEnglish(const QString& key);

// The one-line summary: "3 sections changed, 1 section added; 2 fields changed", or "No differences." for
// identical records. Each phrase goes through `text` by its English wording, "1 section changed" for one
// and "{n} sections changed" with n for more, so that the interface passes uiText and shows it translated.
QString changeSummary(const RecordComparison& comparison, const TextLookup& text);

// The summary in English, as the documents and the command line print it.
QString changeSummaryEnglish(const RecordComparison& comparison);

} // namespace covenly
