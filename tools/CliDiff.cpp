/*
 * Compares two contract records and gives the outcome as a text report or a changes PDF. runDiff
 * makes an older and a newer Side, from one input and its saved version or from two inputs, and
 * passes their records to compareRecords. The comparison decides between Ok and Refused, and a
 * failure to read or write takes the place of that code. diffReport builds the text with one line
 * function for each kind of change; those for sections and feedback use marked to show insertions
 * and deletions inline.
 */
#include "CliDiff.h"

#include "CliDocument.h"
#include "CliFiles.h"

#include "model/VersionRecord.h"
#include "pdf/ChangesPdf.h"
#include "pdf/PdfError.h"

#include <QFileInfo>

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

// One side of the comparison with the name it is shown under. It owns its record, so it outlives
// the read result the record came from, which for the second input ends with its block in runDiff.
struct Side {
    ContractRecord record;
    QString name;
};

// Changed words are trimmed inside their marks, and a space or line break that ended the span
// becomes one space after the closing mark. Removed "old " followed by added "new " gives "[-old-]
// {+new+}" once the end is trimmed. Unchanged spans keep their own spacing and line breaks.
QString marked(const MarkedText& text) {
    QString out;
    for (const TextSpan& span : text) {
        const QString words = span.text.trimmed();
        const QString space = span.text.endsWith(u' ') || span.text.endsWith(u'\n') ? u" "_s : QString();
        switch (span.kind) {
        case TextSpan::Kind::Same:
            out += span.text;
            break;
        case TextSpan::Kind::Added:
            out += u"{+"_s + words + u"+}"_s + space;
            break;
        case TextSpan::Kind::Removed:
            out += u"[-"_s + words + u"-]"_s + space;
            break;
        }
    }
    // Each line of a text is indented under its heading.
    return out.trimmed().replace(u'\n', u"\n      "_s);
}

// Indexes count from 0 and the report from 1, so index 0 is shown as 1 and a missing index as "-".
QString position(std::optional<qsizetype> index) {
    return index ? QString::number(*index + 1) : u"-"_s;
}

QString sectionLine(const SectionChange& s) {
    // Both arrays are indexed by the number of the kind, so their entries must follow the order of
    // SectionChange::Kind, and a new kind needs an entry in each.
    static const char* const kinds[] = {"added", "removed", "moved", "changed"};
    static const char16_t marks[] = {u'+', u'-', u'>', u'~'};
    const int kind = int(s.kind);
    QString line = u"  "_s + QChar(marks[kind]) + u' ' +
                   position(s.afterIndex ? s.afterIndex : s.beforeIndex) + u". "_s + marked(s.heading) +
                   u" ("_s + QString::fromLatin1(kinds[kind]);
    // The move is a flag apart from the kind, so a changed section can carry it too. With
    // beforeIndex 0 and afterIndex 2 the line starts with position 3 and ends in "(changed, from
    // position 1 to 3)".
    if (s.moved)
        line += u", from position "_s + position(s.beforeIndex) + u" to "_s + position(s.afterIndex);
    line += u")\n"_s;
    // Only a changed body goes through condensed; for the other kinds the body is passed to marked
    // as it is.
    if (!s.body.isEmpty())
        line +=
            u"      "_s + marked(s.kind == SectionChange::Kind::Changed ? condensed(s.body) : s.body) + u'\n';
    return line;
}

// A removed item is described from its before state and an added or changed one from its after
// state. Area and text are simplified, which turns line breaks into spaces and keeps the item's
// heading on one line.
QString feedbackLine(const FeedbackChange& f) {
    const bool removed = f.kind == FeedbackChange::Kind::Removed;
    const FeedbackItem& item = removed ? f.before : f.after;
    const QString mark = f.kind == FeedbackChange::Kind::Added ? u"+"_s : removed ? u"-"_s : u"~"_s;
    QString line = u"  "_s + mark + u' ' + item.date + u" \u00b7 "_s +
                   (item.area.trimmed().isEmpty() ? u"General"_s : item.area.simplified()) + u": "_s +
                   item.text.simplified() + u'\n';
    // An added or removed item has a single state to show, so it ends with its plain status. The
    // before and after lines below are for changed items only.
    if (f.kind != FeedbackChange::Kind::Changed) {
        line += u"      status "_s + item.status + u'\n';
        return line;
    }
    if (f.statusChanged)
        line += u"      status [-"_s + f.before.status + u"-] {+"_s + f.after.status + u"+}\n"_s;
    if (f.resolutionChanged)
        line += u"      resolution "_s + marked(f.resolution) + u'\n';
    return line;
}

// For the logo the report says only whether it was added, removed or replaced, and does not print
// the value. Other fields show both values.
QString fieldLine(const FieldChange& f) {
    const QString name = fieldNameEnglish(f.key);
    if (f.key == u"logo"_s)
        return u"  "_s + name + u": "_s +
               (f.before.isEmpty()  ? u"added"_s
                : f.after.isEmpty() ? u"removed"_s
                                    : u"replaced"_s) +
               u'\n';
    // A value of nothing but white space counts as empty. A title going from blank to Lease ends
    // in (empty) → "Lease".
    const auto shown = [](const QString& value) {
        return value.trimmed().isEmpty() ? u"(empty)"_s : u'"' + value.simplified() + u'"';
    };
    return u"  "_s + name + u": "_s + shown(f.before) + u" \u2192 "_s + shown(f.after) + u'\n';
}

// A record with exactly this label is named after its file in sideName, and a blank label becomes
// this name when one input is compared with its own version.
const QString kWorkingDraft = u"Working draft"_s;

// What a contract read from `input` is called in the changes: its version label, or the file's name
// without its folder when it has none but the working draft's.
QString sideName(const ContractRecord& record, const QString& input) {
    const QString label = record.versionLabel.trimmed();
    if (!label.isEmpty() && label != kWorkingDraft)
        return label;
    return input == u"-"_s ? displayName(input) : QFileInfo(input).fileName();
}

// The saved version `versionLabel` of the record read from `input`.
std::variant<Side, Failure> versionSide(const ContractRecord& record, const QString& input,
                                        const QString& versionLabel) {
    const std::optional<SavedVersion> version = versionLabelled(record, versionLabel);
    if (!version) {
        // The message lists the labels the record does have, so a mistyped one can be corrected
        // without opening the file.
        QStringList labels;
        for (const SavedVersion& v : record.versions)
            labels << u'"' + v.label + u'"';
        return Failure{
            BadInput,
            u"covenly: "_s + displayName(input) + u" has no version \""_s + versionLabel + u"\" ("_s +
                (labels.isEmpty() ? u"it has no saved versions"_s : u"it has "_s + labels.join(u", "_s)) +
                u")"_s};
    }
    return Side{versionRecord(record, *version), version->label};
}

// Gives Ok or the code of a failure it has already reported, and never Refused, so runDiff can
// tell a failed write from a difference between the contracts.
int writeChangesPdf(const Side& before, const Side& after, const QString& output) {
    const std::variant<PdfFontSet, Failure> fonts = documentFonts();
    if (const auto* failure = std::get_if<Failure>(&fonts))
        return reportFailure(*failure);
    QByteArray bytes;
    try {
        bytes = renderChangesPdf({before.record, after.record, before.name, after.name},
                                 std::get<PdfFontSet>(fonts));
    } catch (const PdfError& e) {
        return reportFailure({CannotWrite, u"covenly: cannot build the changes PDF: "_s + e.message()});
    }
    if (const std::optional<Failure> failure = writeDocument(output, bytes))
        return reportFailure(*failure);
    return Ok;
}

} // namespace

// The title and summary are written even when nothing changed; each group below them appears only
// when it has entries.
QString diffReport(const RecordComparison& c, const QString& beforeName, const QString& afterName) {
    QString out =
        u"Changes from "_s + beforeName + u" to "_s + afterName + u'\n' + changeSummaryEnglish(c) + u'\n';
    if (!c.fields.isEmpty()) {
        out += u"\nFields\n"_s;
        for (const FieldChange& f : c.fields)
            out += fieldLine(f);
    }
    if (!c.sections.isEmpty()) {
        out += u"\nSections\n"_s;
        for (const SectionChange& s : c.sections)
            out += sectionLine(s);
    }
    if (!c.feedback.isEmpty()) {
        out += u"\nFeedback\n"_s;
        for (const FeedbackChange& f : c.feedback)
            out += feedbackLine(f);
    }
    return out;
}

int runDiff(const Invocation& inv) {
    const QString& first = inv.inputs.front();
    std::variant<ContractRecord, Failure> firstRead = readContract(first);
    if (const auto* failure = std::get_if<Failure>(&firstRead))
        return reportFailure(*failure);
    const ContractRecord& firstRecord = std::get<ContractRecord>(firstRead);
    // Starts from the record as it was read; a version label, when given, replaces this side with
    // the saved version.
    Side older{firstRecord, sideName(firstRecord, first)};
    if (!inv.versionLabel.isEmpty()) {
        std::variant<Side, Failure> version = versionSide(firstRecord, first, inv.versionLabel);
        if (const auto* failure = std::get_if<Failure>(&version))
            return reportFailure(*failure);
        older = std::get<Side>(std::move(version));
    }
    Side newer;
    if (inv.inputs.size() == 1) {
        // One input: its version is compared with its own working draft, from the same read (standard
        // input cannot be read twice).
        newer = {firstRecord,
                 firstRecord.versionLabel.trimmed().isEmpty() ? kWorkingDraft : firstRecord.versionLabel};
    } else {
        std::variant<ContractRecord, Failure> secondRead = readContract(inv.inputs.back());
        if (const auto* failure = std::get_if<Failure>(&secondRead))
            return reportFailure(*failure);
        const ContractRecord& second = std::get<ContractRecord>(secondRead);
        newer = {second, sideName(second, inv.inputs.back())};
        // Two files of the same label are told apart by their names.
        if (older.name == newer.name && inv.versionLabel.isEmpty()) {
            // An empty record has no label, which makes sideName fall back to the input's name.
            // Two files both labelled "v2" are then shown as, for example, old.json and new.json.
            older.name = sideName({}, first);
            newer.name = sideName({}, inv.inputs.back());
        }
    }

    const RecordComparison comparison = compareRecords(older.record, newer.record);
    // Refused is exit code 1 and here means only that the two differ.
    const int result = comparison.identical() ? Ok : Refused;
    if (!inv.output.isEmpty()) {
        const int written = writeChangesPdf(older, newer, inv.output);
        // A failed write wins over the comparison: contracts that differ give 1 when the PDF is
        // written and 4 when it cannot be.
        return written == Ok ? result : written;
    }
    if (const Result<void> written =
            writeStandardOutput(diffReport(comparison, older.name, newer.name).toUtf8());
        !written)
        return reportFailure(
            {CannotWrite, u"covenly: cannot write standard output: "_s + written.error().message()});
    return result;
}

} // namespace covenly::cli
