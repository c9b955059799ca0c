/*
 * Lays out a PDF that shows what changed between two records. renderChangesPdf compares them and
 * appends blocks to one page section in reading order: title, summary, key, then a group each for
 * fields, sections and feedback where there are changes; writePdf turns the section into bytes.
 * Look turns a span's kind into its colour, decoration and text-layer label, so the groups mark
 * changes alike. Headings are tied to what follows them with keepWith, and buildChangesPdf passes
 * the same rendering to PdfWorker.
 */
#include "pdf/ChangesPdf.h"

#include "model/DateText.h"
#include "model/RecordComparison.h"
#include "pdf/ContractPdf.h"
#include "pdf/FileNames.h"
#include "pdf/PageFrame.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfTheme.h"
#include "pdf/PdfWorker.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/RichText.h"
#include "pdf/layout/Table.h"
#include "pdf/layout/Tags.h"
#include "pdf/layout/Text.h"

namespace covenly {

using namespace Qt::StringLiterals;
using layout::Color;
using layout::NodePtr;
using layout::tagged;
using layout::text;
using layout::TextDecoration;
using layout::TextRun;
using layout::vgap;

namespace {

// What the text layer reads around a deleted and an inserted run, which the page shows struck through
// and underlined: copied or read aloud, "USD [deleted: 6,000.] [inserted: 5,730.]".
layout::TextLabel textLayerLabel(TextSpan::Kind kind) {
    switch (kind) {
    case TextSpan::Kind::Added:
        return {u"[inserted: "_s, u"]"_s};
    case TextSpan::Kind::Removed:
        return {u"[deleted: "_s, u"]"_s};
    case TextSpan::Kind::Same:
        break;
    }
    // Unchanged text gets an empty label, so the text layer reads it plainly.
    return {};
}

// How changes look in this document: insertions take the theme's accent, which varies with the
// record, while deletions are in the fixed kDanger.
struct Look {
    Color accent;

    // `same` colours unchanged text only; inserted and deleted runs keep their own colours
    // whatever the caller passes.
    TextRun run(const TextSpan& span, Color same = kBody) const {
        switch (span.kind) {
        case TextSpan::Kind::Added:
            return {span.text, accent, layout::FontWeight::Regular, TextDecoration::Underline,
                    textLayerLabel(span.kind)};
        case TextSpan::Kind::Removed:
            return {span.text, kDanger, layout::FontWeight::Regular, TextDecoration::StrikeThrough,
                    textLayerLabel(span.kind)};
        case TextSpan::Kind::Same:
            break;
        }
        return {span.text, same, layout::FontWeight::Regular, TextDecoration::None};
    }

    // `labelled`: whether the text layer says which runs are deleted and inserted; the key, which only
    // shows what the marks look like, does not. `element`: a paragraph, or a span in a larger one.
    NodePtr marked(const MarkedText& text, double size, Color same = kBody,
                   layout::FontWeight weight = layout::FontWeight::Regular, bool labelled = true,
                   const char* element = "P") const {
        std::vector<TextRun> runs;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const TextSpan& span = text[i];
            // The space after the last marked word is left undecorated.
            const QString words = span.kind == TextSpan::Kind::Same ? span.text : span.text.trimmed();
            // The run is made from the trimmed words but keeps the span's kind, so colour,
            // decoration and label still follow the change.
            TextRun r = run({span.kind, words}, same);
            r.weight = weight;
            if (!labelled)
                r.label = {};
            runs.push_back(std::move(r));
            // A removed "6,000. " becomes a struck "6,000." and a plain space. A span without a
            // space of its own gets a plain one when runsIntoNextMark reports that it would touch
            // the next mark.
            if (words.size() < span.text.size())
                runs.push_back({span.text.mid(span.text.indexOf(words) + words.size()), same, weight,
                                TextDecoration::None});
            else if (runsIntoNextMark(text, i))
                runs.push_back({u" "_s, same, weight, TextDecoration::None});
        }
        return tagged(
            element,
            layout::richText(std::move(runs), themeStyle(size, TextOptions().color(same).lineHeight(1.45))));
    }

    // "before → after", the old value struck through and the new one underlined.
    NodePtr beforeAfter(const QString& before, const QString& after) const {
        // With one side empty the arrow is left out as well: a value that was empty before shows
        // only the new one, underlined.
        MarkedText text;
        if (!before.isEmpty())
            text.append({TextSpan::Kind::Removed, before});
        text.append({TextSpan::Kind::Same, before.isEmpty() || after.isEmpty() ? QString() : u" \u2192 "_s});
        if (!after.isEmpty())
            text.append({TextSpan::Kind::Added, after});
        // Tagged as a span because callers place it inside something larger, a table cell or the
        // status line.
        return marked(text, 7.8, kBody, layout::FontWeight::Regular, true, "Span");
    }
};

QString kindWord(SectionChange::Kind kind) {
    switch (kind) {
    case SectionChange::Kind::Added:
        return u"ADDED"_s;
    case SectionChange::Kind::Removed:
        return u"REMOVED"_s;
    case SectionChange::Kind::Moved:
        return u"MOVED"_s;
    case SectionChange::Kind::Changed:
        break;
    }
    return u"CHANGED"_s;
}

// A heading under a group title, led by the kind of change in its colour: "CHANGED  3. Fees & Payment".
NodePtr headed(const Look& look, const QString& word, Color color, const MarkedText& heading, double size) {
    // The word of the change is a run of its own without a label, so the text layer reads it as
    // ordinary text.
    std::vector<TextRun> runs{{word + u"  "_s, color, layout::FontWeight::ExtraBold, TextDecoration::None}};
    for (const TextSpan& span : heading) {
        // Unlike marked(), this uses the spans untrimmed, so a space at the end of a changed span
        // is decorated too. The weight that run() sets is replaced to keep the whole heading bold.
        TextRun r = look.run(span, kInk);
        r.weight = layout::FontWeight::Bold;
        runs.push_back(std::move(r));
    }
    return tagged("H3", layout::richText(std::move(runs), themeStyle(size, TextOptions().lineHeight(1.3))));
}

// A heading goes to the next page with the first two lines of the text under it.
constexpr layout::Keep kWithText{.withNext = 2};

// A group's title, with the gap under it, goes to the page of the group's first entry.
void addGroupTitle(std::vector<NodePtr>& b, const QString& title, double gap) {
    // Title and gap each hold on to the next block, which makes a chain: title, gap, first entry.
    // If the gap were not tied as well, the chain would break there and the title could stay
    // behind on the previous page.
    const layout::Keep withFirstEntry{.withNext = 1};
    b.push_back(layout::keepWith(
        tagged("H2", text(title, themeStyle(11.5, TextOptions().font(PdfFont::Bold)))), withFirstEntry));
    b.push_back(layout::keepWith(vgap(gap), withFirstEntry));
}

// Tests the old value first, so an empty one reads as added; with an old value present, the new
// one decides between removed and replaced.
QString logoText(const QString& before, const QString& after) {
    if (before.isEmpty())
        return u"Logo added"_s;
    return after.isEmpty() ? u"Logo removed"_s : u"Logo replaced"_s;
}

NodePtr fieldTable(const Look& look, const QList<FieldChange>& fields) {
    std::vector<layout::TableRow> rows;
    for (const FieldChange& f : fields) {
        // The logo is held as Base64 text, which would be unreadable in a table, so its row only
        // says what happened to it. Other values are simplified to one line, with line breaks and
        // repeated spaces turned into single spaces.
        NodePtr value = f.key == u"logo"_s
                            ? text(logoText(f.before, f.after), themeStyle(7.8, TextOptions().color(kBody)))
                            : look.beforeAfter(f.before.simplified(), f.after.simplified());
        rows.push_back(
            {{text(fieldNameEnglish(f.key), themeStyle(7.8, TextOptions().font(PdfFont::SemiBold))),
              std::move(value)},
             std::nullopt,
             Color::rgb(0xedf1f5)});
    }
    return std::make_shared<layout::Table>(std::vector<layout::TableColumn>{{130, 0}, {0, 1}}, std::nullopt,
                                           std::move(rows), layout::Edges{0, 6, 8, 6});
}

// Indexes count from 0 and readers from 1, so index 2 prints as "3"; a missing index prints as a
// dash.
QString position(std::optional<qsizetype> index) {
    return index ? QString::number(*index + 1) : u"-"_s;
}

void addSection(std::vector<NodePtr>& b, const Look& look, const SectionChange& s) {
    // Added and changed sections share the accent; the word in front of the heading tells them
    // apart.
    const Color kindColor = s.kind == SectionChange::Kind::Removed ? kDanger
                            : s.kind == SectionChange::Kind::Moved ? kMuted
                                                                   : look.accent;
    // The number is the section's place in the newer record. A section without one there falls
    // back to its old place, so numbers from both records can stand in one list.
    const QString number = position(s.afterIndex ? s.afterIndex : s.beforeIndex) + u". "_s;
    // The number goes in as unchanged text, so it is not marked even when the whole heading is
    // inserted or deleted.
    MarkedText heading{{TextSpan::Kind::Same, number}};
    heading.append(s.heading.isEmpty() ? MarkedText{{TextSpan::Kind::Same, u"Untitled section"_s}}
                                       : s.heading);
    // The heading, and what stands between it and the text, go to the page of the text's first lines.
    b.push_back(layout::keepWith(headed(look, kindWord(s.kind), kindColor, heading, 9.5), kWithText));
    // Depends on the flag and not on the kind, so a section headed CHANGED can also say that it
    // moved.
    if (s.moved)
        b.push_back(layout::keepWith(tagged("P", text(u"Moved from position "_s + position(s.beforeIndex) +
                                                          u" to "_s + position(s.afterIndex),
                                                      themeStyle(7.5, TextOptions().color(kMuted)))),
                                     kWithText));
    if (!s.body.isEmpty()) {
        b.push_back(layout::keepWith(vgap(3), kWithText));
        // Added, removed and moved sections print their body in full; only a changed one goes
        // through condensed().
        const bool whole = s.kind != SectionChange::Kind::Changed;
        b.push_back(look.marked(whole ? s.body : condensed(s.body), 7.8));
    }
    b.push_back(vgap(12));
}

void addFeedback(std::vector<NodePtr>& b, const Look& look, const FeedbackChange& f) {
    // A removed item has to be read from the old side; added and changed ones show the newer side.
    const FeedbackItem& item = f.kind == FeedbackChange::Kind::Removed ? f.before : f.after;
    const QString word = f.kind == FeedbackChange::Kind::Added     ? u"ADDED"_s
                         : f.kind == FeedbackChange::Kind::Removed ? u"REMOVED"_s
                                                                   : u"CHANGED"_s;
    const Color color = f.kind == FeedbackChange::Kind::Removed ? kDanger : look.accent;
    b.push_back(layout::keepWith(headed(look, word, color,
                                        {{TextSpan::Kind::Same, formatPdfDate(item.date) + u" \u00b7 "_s +
                                                                    orDefault(item.area, u"General"_s)}},
                                        8.5),
                                 kWithText));
    b.push_back(layout::keepWith(vgap(2), kWithText));
    // An added or removed item is marked as a whole. For a changed one the text is printed plain,
    // and the lines below show what differs.
    const TextSpan::Kind whole = f.kind == FeedbackChange::Kind::Added     ? TextSpan::Kind::Added
                                 : f.kind == FeedbackChange::Kind::Removed ? TextSpan::Kind::Removed
                                                                           : TextSpan::Kind::Same;
    b.push_back(look.marked({{whole, orDefault(item.text, u"-"_s)}}, 7.8));
    // A changed item lists only the parts that differ, so an unchanged status or resolution is not
    // mentioned.
    if (f.kind == FeedbackChange::Kind::Changed) {
        if (f.statusChanged) {
            b.push_back(tagged(
                "P", layout::row(
                         {tagged("Span", text(u"Status: "_s, themeStyle(7.8, TextOptions().color(kMuted)))),
                          layout::expand(look.beforeAfter(f.before.status, f.after.status))})));
        }
        if (f.resolutionChanged) {
            // The resolution's spans already carry their marks, so the caption is put in front as
            // unchanged text and the rest is appended as it is.
            MarkedText resolution{{TextSpan::Kind::Same, u"Resolution: "_s}};
            resolution.append(f.resolution);
            b.push_back(look.marked(resolution, 7.8));
        }
    } else if (!item.resolution.trimmed().isEmpty()) {
        // Here the resolution takes the same mark as the item's text, and a blank one gets no
        // line.
        b.push_back(look.marked(
            {{TextSpan::Kind::Same, u"Resolution: "_s}, {whole, item.resolution.trimmed()}}, 7.8));
    }
    b.push_back(vgap(10));
}

} // namespace

QByteArray renderChangesPdf(const ChangesInput& input, const PdfFontSet& fonts) {
    // The theme, the names under the title, the footer and the file's title all come from the
    // newer record; the older one serves only for the comparison.
    const ContractRecord& record = input.after;
    const PdfTheme theme = makePdfTheme(record, fonts);
    const Look look{theme.accent};
    const RecordComparison comparison = compareRecords(input.before, input.after);
    layout::PageSection section = pageFrame(theme);
    const QString partyA = orDefault(record.partyAName, u"Party A"_s);
    const QString number = orDefault(record.contractNumber, u"CTR-0001"_s);

    // Refers to the section's own list, so blocks added here, and by the helpers that take `b`,
    // are part of the section that is written at the end.
    std::vector<NodePtr>& b = section.blocks;
    b.push_back(tagged(
        "P", text(u"CHANGES"_s,
                  themeStyle(
                      8.5, TextOptions().color(theme.accent).font(PdfFont::ExtraBold).letterSpacing(1.5)))));
    b.push_back(vgap(8));
    b.push_back(tagged(
        "H1", text(u"Changes from "_s + input.beforeName + u" to "_s + input.afterName,
                   themeStyle(20, TextOptions().font(PdfFont::Bold).letterSpacing(-0.8).lineHeight(1.1)))));
    b.push_back(vgap(6));
    b.push_back(tagged("P", text(number + u" \u00b7 "_s + agreementTitleOf(record) + u" \u00b7 "_s + partyA +
                                     u" \u00b7 "_s + orDefault(record.partyBName, u"Party B"_s),
                                 themeStyle(8.5, TextOptions().color(kMuted)))));
    b.push_back(vgap(12));
    b.push_back(tagged(
        "P", text(changeSummaryEnglish(comparison), themeStyle(10, TextOptions().font(PdfFont::SemiBold)))));
    b.push_back(vgap(4));
    // The key goes through the same marking as the changes, so its samples match them; the final
    // false keeps the labels out, since nothing here was really inserted or deleted.
    b.push_back(look.marked({{TextSpan::Kind::Same, u"Key: "_s},
                             {TextSpan::Kind::Added, u"inserted"_s},
                             {TextSpan::Kind::Same, u", "_s},
                             {TextSpan::Kind::Removed, u"deleted"_s}},
                            7.5, kMuted, layout::FontWeight::Regular, false));

    // A group without entries leaves out its gap and title too, so two records without differences
    // give just the heading, the summary and the key.
    if (!comparison.fields.isEmpty()) {
        b.push_back(vgap(18));
        addGroupTitle(b, u"Fields"_s, 6);
        b.push_back(fieldTable(look, comparison.fields));
    }
    if (!comparison.sections.isEmpty()) {
        b.push_back(vgap(18));
        addGroupTitle(b, u"Sections"_s, 8);
        for (const SectionChange& s : comparison.sections)
            addSection(b, look, s);
    }
    if (!comparison.feedback.isEmpty()) {
        b.push_back(vgap(18));
        addGroupTitle(b, u"Feedback"_s, 8);
        for (const FeedbackChange& f : comparison.feedback)
            addFeedback(b, look, f);
    }

    const QString right = number + u" \u00b7 Changes"_s;
    // Captures copies of both texts, so the footer does not depend on this function's variables
    // when it is called with a page number and the page count.
    section.footer = [partyA, right](int page, int count) { return pageFooter(partyA, right, page, count); };
    // Party A's name is passed on as held, without the "Party A" placeholder that the page itself
    // shows for a missing name.
    return writePdf(section, fonts, {u"Changes - "_s + agreementTitleOf(record), record.partyAName});
}

// Input and fonts are moved into the task, which owns them while it runs, so the caller need not
// keep its own alive.
QFuture<QByteArray> buildChangesPdf(ChangesInput input, PdfFontSet fonts) {
    return PdfWorker::run(
        [input = std::move(input), fonts = std::move(fonts)] { return renderChangesPdf(input, fonts); });
}

QString changesFileName(const ContractRecord& record) {
    // Relies on contractFileName ending in ".pdf": the last four characters are cut unseen, so
    // "Name.pdf" becomes "Name-changes.pdf". A different ending there would lose part of the name
    // here.
    QString name = contractFileName(record);
    name.chop(int(QStringLiteral(".pdf").size()));
    return name + u"-changes.pdf"_s;
}

} // namespace covenly
