/*
 * Composes the review log of a contract record as a flow of layout blocks: a heading group, a
 * table of feedback items, a card for each saved version and a page footer. renderReviewLogPdf
 * fills the section in reading order and hands it to writePdf; the helpers only build nodes and
 * share no state. buildReviewLogPdf runs the same rendering on the PDF thread with its own copies
 * of the record and fonts, so the caller's may change meanwhile.
 */
#include "pdf/ReviewLogPdf.h"

#include "model/DateText.h"
#include "model/TextRules.h"
#include "pdf/ContractPdf.h"
#include "pdf/PageFrame.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfWorker.h"
#include "pdf/layout/Box.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/Table.h"
#include "pdf/layout/Tags.h"
#include "pdf/layout/Text.h"

#include <chrono>

namespace covenly {

using namespace Qt::StringLiterals;
using layout::Align;
using layout::BoxStyle;
using layout::Color;
using layout::NodePtr;
using layout::tagged;
using layout::text;
using layout::vgap;

namespace {

// Matches the status exactly, case included. Any other value, an empty one too, takes the neutral
// dark tone.
Color statusColor(const QString& status) {
    if (status == u"Resolved"_s)
        return Color::rgb(0x15803d);
    if (status == u"Declined"_s)
        return kDanger;
    if (status == u"In review"_s)
        return Color::rgb(0x8a5a00);
    return Color::rgb(0x29364a);
}

layout::TextStyle cellStyle(Color color, PdfFont font = PdfFont::Regular) {
    return themeStyle(7.6, TextOptions().color(color).font(font).lineHeight(1.45));
}

// The recorded calendar date, without any change of zone.
QString savedDateText(const Timestamp& savedAt) {
    // Flooring drops the time of day. A plain cast would truncate toward zero and give the
    // following day for times before 1970.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(savedAt.wallClock)};
    // The padding gives the fixed ISO form formatPdfDate is handed: year 2024, month 3, day 7
    // become 2024-03-07.
    const QString iso = QString::number(int(day.year())).rightJustified(4, u'0') + u'-' +
                        QString::number(unsigned(day.month())).rightJustified(2, u'0') + u'-' +
                        QString::number(unsigned(day.day())).rightJustified(2, u'0');
    return formatPdfDate(iso);
}

NodePtr feedbackTable(const ContractRecord& r) {
    const auto heading = [](const QString& s) {
        return text(
            s, themeStyle(
                   6, TextOptions().color(Color::rgb(0x758195)).font(PdfFont::ExtraBold).letterSpacing(0.5)));
    };
    layout::TableRow head{{heading(u"#"_s), heading(u"DATE"_s), heading(u"AREA"_s), heading(u"FEEDBACK"_s),
                           heading(u"STATUS"_s), heading(u"RESOLUTION"_s)},
                          Color::rgb(0xf7fbfc),
                          Color::rgb(0xdde9ee)};
    std::vector<layout::TableRow> rows;
    // An empty list still yields one row, with its message in the FEEDBACK column, so the section
    // title above has a row to stay with.
    if (r.feedback.isEmpty()) {
        rows.push_back({{nullptr, nullptr, nullptr, text(u"No feedback items recorded."_s, cellStyle(kBody)),
                         nullptr, nullptr},
                        std::nullopt,
                        std::nullopt});
    }
    for (qsizetype i = 0; i < r.feedback.size(); ++i) {
        const FeedbackItem& item = r.feedback[i];
        // Items are numbered from 1 in the record's order. A blank area prints as "General" and a
        // blank text or resolution as a dash, while the status is printed as stored.
        rows.push_back({{text(QString::number(i + 1), cellStyle(Color::rgb(0x8a96a7))),
                         text(formatPdfDate(item.date), cellStyle(kBody)),
                         text(orDefault(item.area, u"General"_s), cellStyle(kInk, PdfFont::SemiBold)),
                         text(orDefault(item.text, u"-"_s), cellStyle(kBody)),
                         text(item.status, cellStyle(statusColor(item.status), PdfFont::Bold)),
                         text(orDefault(item.resolution, u"-"_s), cellStyle(kBody))},
                        std::nullopt,
                        Color::rgb(0xedf1f5)});
    }
    // The fixed columns take 22 + 62 + 80 + 56 = 220; feedback and resolution share what is left 3
    // to 2. A width of 500 would leave 280, split into 168 and 112.
    return std::make_shared<layout::Table>(
        std::vector<layout::TableColumn>{{22, 0}, {62, 0}, {80, 0}, {0, 3}, {56, 0}, {0, 2}}, head,
        std::move(rows), layout::Edges{6, 8, 6, 8});
}

NodePtr versionCard(const SavedVersion& version) {
    BoxStyle card;
    card.border = layout::BorderSides::all(Color::rgb(0xe5eff2));
    card.radius = 8;
    card.padding = layout::Edges::all(10);
    card.margin.bottom = 7;
    // The label expands over the width the date leaves, which pushes the date to the right edge.
    // Each text is a paragraph of its own inside one Div, so the card forms a single group in the
    // structure tree.
    return tagged(
        "Div",
        layout::box(
            card,
            layout::column(
                {layout::row(
                     {layout::expand(tagged(
                          "P", text(version.label, themeStyle(8.5, TextOptions().font(PdfFont::Bold))))),
                      tagged("P", text(savedDateText(version.savedAt),
                                       themeStyle(7.5, TextOptions().color(Color::rgb(0x8a96a7)))))},
                     Align::Center),
                 vgap(3),
                 tagged("P", text(orDefault(version.note, u"No version note."_s),
                                  themeStyle(7.8, TextOptions().color(kMuted))))})));
}

// A section title: a second-level heading and an entry of the document's outline under its own text.
NodePtr outlined(NodePtr title, layout::Keep keep) {
    title->keep = keep;
    // The cast is unchecked, so `title` must be a layout::Text; another node type would be
    // undefined behaviour.
    title->outlineTitle = static_cast<const layout::Text&>(*title).text();
    return tagged("H2", title);
}

} // namespace

QByteArray renderReviewLogPdf(const ContractRecord& record, const PdfFontSet& fonts) {
    const PdfTheme theme = makePdfTheme(record, fonts);
    layout::PageSection section = pageFrame(theme);
    // These fallbacks serve the printed page only. The document information below takes
    // record.partyAName itself, so a blank name prints as "Party A" but leaves the author blank.
    const QString partyA = orDefault(record.partyAName, u"Party A"_s);
    const QString number = orDefault(record.contractNumber, u"CTR-0001"_s);
    const QString title = agreementTitleOf(record);

    std::vector<NodePtr>& b = section.blocks;
    b.push_back(tagged(
        "P", text(u"REVIEW LOG"_s,
                  themeStyle(
                      8.5, TextOptions().color(theme.accent).font(PdfFont::ExtraBold).letterSpacing(1.5)))));
    b.push_back(vgap(8));
    b.push_back(tagged(
        "H1",
        text(title, themeStyle(20, TextOptions().font(PdfFont::Bold).letterSpacing(-0.8).lineHeight(1.1)))));
    b.push_back(vgap(6));
    b.push_back(tagged("P", text(number + u" \u00b7 "_s + partyA + u" \u00b7 "_s +
                                     orDefault(record.versionLabel, u"Working draft"_s),
                                 themeStyle(8.5, TextOptions().color(kMuted)))));
    b.push_back(vgap(18));
    // Each title, with the gap under it, goes to the page of its first row or card.
    const layout::Keep withFirstRow{.withNext = 1};
    b.push_back(
        outlined(text(u"Feedback"_s, themeStyle(11.5, TextOptions().font(PdfFont::Bold))), withFirstRow));
    // The gap carries the same rule as the title; otherwise a page could break after the gap and
    // strand the title at the bottom.
    b.push_back(layout::keepWith(vgap(8), withFirstRow));
    b.push_back(feedbackTable(record));
    b.push_back(vgap(22));
    b.push_back(outlined(text(u"Saved versions"_s, themeStyle(11.5, TextOptions().font(PdfFont::Bold))),
                         withFirstRow));
    b.push_back(layout::keepWith(vgap(8), withFirstRow));
    // Without versions the loop below adds nothing, and this paragraph is what the title stays
    // with.
    if (record.versions.isEmpty())
        b.push_back(
            tagged("P", text(u"No saved versions yet."_s, themeStyle(8.5, TextOptions().color(kMuted)))));
    // Runs backwards, so the version stored last comes first: stored as 1, 2, 3, the cards read 3,
    // 2, 1.
    for (auto it = record.versions.crbegin(); it != record.versions.crend(); ++it)
        b.push_back(versionCard(*it));

    const QString right = number + u" \u00b7 Review log"_s;
    // Both texts are captured by value, so the stored callback depends on no local variable; the
    // page number and count arrive as arguments.
    section.footer = [partyA, right](int page, int count) { return pageFooter(partyA, right, page, count); };
    return writePdf(section, fonts, {u"Review log - "_s + title, record.partyAName});
}

// Taking both by value and moving them into the job leaves it no reference to the caller's data.
// An exception while rendering reaches the caller through the future.
QFuture<QByteArray> buildReviewLogPdf(ContractRecord record, PdfFontSet fonts) {
    return PdfWorker::run(
        [record = std::move(record), fonts = std::move(fonts)] { return renderReviewLogPdf(record, fonts); });
}

} // namespace covenly
