/*
 * Turns a contract record into a complete agreement PDF by building a tree of layout nodes and
 * handing it to the PDF writer. renderContractPdf derives a theme from the record, takes a page
 * frame from that theme, and fills it with the blocks that ContractLayout builds in reading order,
 * from letterhead to signatures. The layout methods only read the shared record and theme, and the
 * chosen template changes frames, fills and a few colours but not the order of the blocks. Absent
 * values are either replaced by a placeholder or left out together with their spacing.
 * buildContractPdf runs the same rendering on the PDF worker with its own copies of the inputs.
 */
#include "pdf/ContractPdf.h"

#include "model/DateText.h"
#include "model/TextRules.h"
#include "pdf/PageFrame.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfWorker.h"
#include "pdf/layout/Box.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/Image.h"
#include "pdf/layout/Tags.h"
#include "pdf/layout/Text.h"

#include <QRegularExpression>
#include <QUrl>

namespace covenly {

using namespace Qt::StringLiterals;
using layout::Align;
using layout::BorderSides;
using layout::box;
using layout::BoxStyle;
using layout::Color;
using layout::column;
using layout::Edges;
using layout::expand;
using layout::hgap;
using layout::NodePtr;
using layout::row;
using layout::tagged;
using layout::text;
using layout::vgap;

namespace {

constexpr Color kFaint = Color::rgb(0x8a96a7);
// Shared by the rule above each section heading and the one above the signatures, so the two look
// alike.
constexpr Color kRule = Color::rgb(0xedf1f5);

// The mail link of a text that reads as one e-mail address, or nothing.
QByteArray mailtoUri(const QString& address) {
    // Needs exactly one @ with at least one character on either side and no white space, so a name
    // followed by an address does not match and stays plain text. The pattern is static and is
    // built only once.
    static const QRegularExpression oneAddress(u"^[^\\s@]+@[^\\s@]+$"_s);
    if (!oneAddress.match(address).hasMatch())
        return {};
    // The @ is exempt from encoding so that the address keeps its form; other reserved characters
    // are escaped, a plus sign becoming %2B for example.
    return "mailto:" + QUrl::toPercentEncoding(address, "@");
}

// A text whose first `length` characters, an e-mail address, are a link to write to it.
NodePtr withMailLink(std::shared_ptr<layout::Text> node, const QString& address) {
    // An empty address, or one that does not match, yields an empty URI, and the node goes back
    // unchanged. Callers can therefore pass any line without testing it first.
    const QByteArray uri = mailtoUri(address);
    if (!uri.isEmpty())
        node->link = layout::Text::Link{0, address.size(), uri};
    return node;
}

// Returns the concrete text type, because withMailLink has to set its link member before the node
// is wrapped in a tag.
std::shared_ptr<layout::Text> plainText(QString s, layout::TextStyle style) {
    return std::make_shared<layout::Text>(std::move(s), style);
}

// Builds the blocks of one agreement. Both members are references, so the record and the theme
// must outlive the object; renderContractPdf keeps them alive until the file is written.
struct ContractLayout {
    const ContractRecord& r;
    const PdfTheme& theme;

    // The template tests. Several methods ask about one template only and let the other two share
    // the remaining branch, so a change to an else branch usually affects two templates.
    bool classic() const { return theme.templ == PdfTemplate::Classic; }
    bool modern() const { return theme.templ == PdfTemplate::Modern; }
    bool minimal() const { return theme.templ == PdfTemplate::Minimal; }

    // The names and number as printed, with a placeholder for an absent value. Letterhead, party
    // cards, signature lines and the logo's description all go through these, so they agree with
    // each other.
    QString partyA() const { return orDefault(r.partyAName, u"Party A"_s); }
    QString partyB() const { return orDefault(r.partyBName, u"Party B"_s); }
    QString number() const { return orDefault(r.contractNumber, u"CTR-0001"_s); }

    // Gives nullptr when the record has no logo or its Base64 text cannot be decoded, and the
    // letterhead is then laid out without one.
    NodePtr logo() const {
        if (r.logo.isEmpty())
            return nullptr;
        // Characters outside Latin-1 become '?', which the strict decoder refuses like any other.
        const auto decoded =
            QByteArray::fromBase64Encoding(r.logo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Decoding can succeed and still give no bytes, so both cases are tested before an image
        // is made from the data.
        if (!decoded || decoded.decoded.isEmpty())
            return nullptr;
        return tagged("Figure", layout::Image::fromBytes(decoded.decoded, 80, 58),
                      layout::TagNeeds::figure(u"Logo of "_s + partyA()));
    }

    NodePtr header() const {
        std::vector<NodePtr> identity{
            tagged("P",
                   text(partyA(), themeStyle(15, TextOptions().font(PdfFont::Bold).letterSpacing(-0.4)))),
            vgap(4)};
        const layout::TextStyle addressStyle = themeStyle(7.8, TextOptions().color(kMuted).lineHeight(1.55));
        if (!isBlank(r.partyAAddress))
            identity.push_back(tagged("P", text(trimmedText(r.partyAAddress), addressStyle)));
        // The e-mail address has to come first: the link made below always starts at character 0
        // of the joined line. With an address of 15 characters, characters 0 to 14 become the link
        // and the representative after it stays plain.
        QStringList contact;
        for (const QString& part : {r.partyAEmail, r.partyARepresentative})
            if (!isBlank(part))
                contact << trimmedText(part);
        // The contact line follows the address at the address's own line pitch.
        if (!contact.isEmpty() && !isBlank(r.partyAAddress))
            identity.push_back(vgap(addressStyle.lineSpacing));
        // Without an e-mail address the line holds only the representative, and the empty string
        // passed as the address leaves it without a link.
        if (!contact.isEmpty())
            identity.push_back(tagged(
                "P",
                withMailLink(plainText(contact.join(u"   "_s), themeStyle(7.8, TextOptions().color(kMuted))),
                             isBlank(r.partyAEmail) ? QString() : trimmedText(r.partyAEmail))));

        std::vector<NodePtr> brand;
        // The gap is added only along with the image, so a letterhead without a logo starts flush
        // at the left edge.
        if (NodePtr image = logo()) {
            brand.push_back(image);
            brand.push_back(hgap(13));
        }
        // The identity takes the width that the gap and the number column leave in the row.
        brand.push_back(expand(column(std::move(identity))));

        std::vector<NodePtr> mark{
            tagged("P", text(u"AGREEMENT"_s, themeStyle(8.5, TextOptions()
                                                                 .color(minimal() ? kFaint : theme.accent)
                                                                 .font(PdfFont::ExtraBold)
                                                                 .letterSpacing(1.5)))),
            vgap(6),
            tagged("P",
                   text(number(), themeStyle(18, TextOptions().font(PdfFont::Bold).letterSpacing(-0.6))))};
        if (!isBlank(r.versionLabel)) {
            BoxStyle above;
            above.padding.top = 3;
            above.childAlign = Align::End; // the box spans the column; its text keeps to the right edge
            mark.push_back(box(above, tagged("P", text(trimmedText(r.versionLabel),
                                                       themeStyle(7.5, TextOptions().color(kFaint))))));
        }

        BoxStyle frame;
        frame.padding.bottom = 26;
        if (classic())
            frame.border = BorderSides::bottomOnly(Color::rgb(0xe4e9ef));
        // A contract number of absurd length wraps on the right instead of squeezing the party out.
        auto markColumn = column(std::move(mark), Align::End);
        markColumn->widthLimit = 250;
        // The letterhead: the first party's logo and identity, the agreement's number.
        return tagged("Div", box(frame, row({expand(row(std::move(brand))), hgap(30), markColumn})));
    }

    NodePtr titleBlock() const {
        BoxStyle frame;
        // Modern sets the title in a filled, rounded panel with outer margins; Classic and Minimal
        // only pad it.
        if (modern()) {
            frame.fill = Color::rgb(0xf4fbfd);
            frame.radius = 14;
            frame.padding = Edges::all(22);
            frame.margin.top = 6;
            frame.margin.bottom = 14;
        } else {
            frame.padding.top = 30;
            frame.padding.bottom = 20;
        }
        // Upper-casing comes after the fallback, so the default prints in capitals too, as SERVICE
        // AGREEMENT.
        const QString type = orDefault(r.agreementType, u"Service Agreement"_s).toUpper();
        return box(
            frame,
            column(
                {tagged("P", text(type, themeStyle(7, TextOptions()
                                                          .color(theme.accent)
                                                          .font(PdfFont::ExtraBold)
                                                          .letterSpacing(1.1)))),
                 vgap(8),
                 tagged("H1", text(agreementTitleOf(r), themeStyle(24, TextOptions()
                                                                           .color(Color::rgb(0x11232a))
                                                                           .font(PdfFont::Bold)
                                                                           .letterSpacing(-1.0)
                                                                           .lineHeight(1.1)))),
                 vgap(10),
                 tagged("P", text(u"This agreement is entered into between the parties identified below."_s,
                                  themeStyle(8.5, TextOptions().color(kMuted))))}));
    }

    // Lays out one to three cells side by side. Each is wrapped in expand, so the row is shared
    // among those present and an omitted cell leaves no hole.
    NodePtr datesStrip() const {
        auto cell = [](const QString& label, const QString& value) {
            return expand(column(
                {tagged(
                     "P",
                     text(label,
                          themeStyle(
                              6, TextOptions().color(kFaint).font(PdfFont::ExtraBold).letterSpacing(0.5)))),
                 vgap(4),
                 tagged("P", text(value,
                                  themeStyle(
                                      8, TextOptions().color(Color::rgb(0x29364a)).font(PdfFont::Bold))))}));
        };
        // The effective date has its cell even when the record holds none; the end date and the
        // jurisdiction appear only when they are filled in.
        std::vector<NodePtr> cells{cell(u"EFFECTIVE DATE"_s, formatPdfDate(r.effectiveDate))};
        if (!r.endDate.isEmpty())
            cells.push_back(cell(u"END DATE"_s, formatPdfDate(r.endDate)));
        if (!isBlank(r.jurisdiction))
            cells.push_back(cell(u"JURISDICTION"_s, trimmedText(r.jurisdiction)));

        BoxStyle frame;
        frame.margin.bottom = 14;
        const Color line = Color::rgb(0xe3edf0);
        if (minimal()) {
            frame.border = {false, true, false, true, line};
            frame.padding = Edges::symmetric(0, 12);
        } else {
            frame.fill = modern() ? Color::rgb(0xffffff) : Color::rgb(0xf8fbfc);
            frame.border = BorderSides::all(line);
            frame.radius = 10;
            frame.padding = Edges::symmetric(15, 12);
        }
        return box(frame, row(std::move(cells)));
    }

    // The details print in the order given, one to a line, and blank ones are skipped along with
    // their padding, so a party with few details gets a shorter list without gaps.
    NodePtr partyCard(const QString& label, const QString& name, const QStringList& details) const {
        std::vector<NodePtr> lines{
            tagged(
                "P",
                text(label,
                     themeStyle(
                         6, TextOptions().color(theme.accent).font(PdfFont::ExtraBold).letterSpacing(0.8)))),
            vgap(6), tagged("P", text(name, themeStyle(10, TextOptions().font(PdfFont::Bold))))};
        for (const QString& detail : details) {
            if (isBlank(detail))
                continue;
            BoxStyle above;
            above.padding.top = 3;
            // The e-mail line (or any line that is one address) is a link to write to it.
            lines.push_back(box(
                above,
                tagged("P",
                       withMailLink(plainText(trimmedText(detail),
                                              themeStyle(7.8, TextOptions().color(kMuted).lineHeight(1.5))),
                                    trimmedText(detail)))));
        }
        BoxStyle card;
        card.border = BorderSides::all(Color::rgb(0xe5eff2));
        card.radius = 9;
        card.padding = Edges::all(13);
        return tagged("Div", expand(box(card, column(std::move(lines)))));
    }

    NodePtr partiesRow() const {
        BoxStyle frame;
        frame.padding.bottom = 10;
        return box(frame, row({partyCard(u"PARTY A"_s, partyA(),
                                         {r.partyARepresentative, r.partyAEmail, r.partyAAddress}),
                               hgap(12),
                               partyCard(u"PARTY B"_s, partyB(),
                                         {r.partyBRepresentative, r.partyBEmail, r.partyBAddress})}));
    }

    NodePtr sectionHeading(int number, const QString& heading) const {
        BoxStyle badge;
        badge.width = 25;
        badge.height = 25;
        badge.childAlign = Align::Center;
        badge.childVAlign = Align::Center;
        // For Modern the radius is half of the 25 point side, which turns the square badge into a
        // circle.
        badge.radius = modern() ? 12.5 : 7;
        if (minimal())
            badge.border = BorderSides::all(Color::rgb(0xe2e8ef));
        else
            badge.fill = Color::rgb(0xeefaff);
        // Pads to at least two digits without cutting longer numbers: 3 gives 03, 12 stays 12 and
        // 100 stays 100.
        const QString digits = QString::number(number).rightJustified(2, u'0');
        // The heading reads with its number; the badge and the rule above are artifacts.
        NodePtr badgeNode =
            box(badge,
                tagged("Span",
                       text(digits, themeStyle(7, TextOptions()
                                                      .color(minimal() ? Color::rgb(0x687587) : theme.accent)
                                                      .font(PdfFont::ExtraBold)))));
        BoxStyle frame;
        frame.padding.top = 18;
        frame.padding.bottom = 8;
        frame.border = BorderSides::topOnly(kRule);
        // The heading goes to the next page with the first lines of its body, and names an entry of the
        // document's outline.
        auto block = box(
            frame,
            row({badgeNode, hgap(14),
                 expand(tagged(
                     "Span",
                     text(heading,
                          themeStyle(11.5, TextOptions().color(Color::rgb(0x162d35)).font(PdfFont::Bold)))))},
                Align::Center));
        block->keep.withNext = 2;
        // The outline entry repeats the badge's number before the heading, for example 03 Payment,
        // so it matches the printed page.
        block->outlineTitle = digits + u' ' + heading;
        return tagged("H2", block);
    }

    NodePtr sectionBody(const QString& body) const {
        BoxStyle frame;
        // The badge width of 25 plus the gap of 14 in sectionHeading, so the body lines up under
        // the heading text. Change the three together.
        frame.padding.left = 39;
        frame.padding.bottom = 14;
        return box(frame, tagged("P", text(trimmedText(body),
                                           themeStyle(8.6, TextOptions().color(kBody).lineHeight(1.7)))));
    }

    // `field` names the signature field whose widget covers the space above the signature line.
    NodePtr signatureBlock(const QString& signatory, const QString& title, const QString& party,
                           const QString& field) const {
        BoxStyle bar;
        // The bar has no child to give it a size, so this height alone makes the signature line.
        bar.height = 0.8;
        bar.fill = Color::rgb(0x9aa5b3);
        // The form element encloses the 34 points of space and the line below it, while the name,
        // title and date stay outside as ordinary paragraphs. The field names passed in are fixed
        // texts, so they differ even when both parties have the same name.
        std::vector<NodePtr> lines{
            tagged("Form", column({vgap(34), box(bar, nullptr)}), layout::TagNeeds::signatureField(field)),
            vgap(6), tagged("P", text(signatory, themeStyle(9, TextOptions().font(PdfFont::Bold))))};
        if (!isBlank(title))
            lines.push_back(
                tagged("P", text(trimmedText(title), themeStyle(7.8, TextOptions().color(kMuted)))));
        lines.push_back(tagged("P", text(party, themeStyle(7.8, TextOptions().color(kFaint)))));
        lines.push_back(vgap(10));
        lines.push_back(
            tagged("P", text(u"Date: ____________________"_s, themeStyle(7.8, TextOptions().color(kMuted)))));
        return tagged("Div", expand(column(std::move(lines))));
    }

    NodePtr signatures() const {
        BoxStyle frame;
        frame.padding.top = 18;
        frame.border = BorderSides::topOnly(kRule);
        // The signatures never stand alone on a page: the last lines of the agreement come with them.
        auto block = box(
            frame,
            column(
                {tagged("H2", text(u"Signatures"_s, themeStyle(11.5, TextOptions().font(PdfFont::Bold)))),
                 vgap(5),
                 tagged(
                     "P",
                     text(
                         u"The parties indicate acceptance of the final reviewed agreement by signing below."_s,
                         themeStyle(8, TextOptions().color(kMuted)))),
                 row({signatureBlock(orDefault(r.partyASignatory, u"Party A signatory"_s),
                                     r.partyASignatoryTitle, partyA(), u"Party A signature"_s),
                      hgap(40),
                      signatureBlock(orDefault(r.partyBSignatory, u"Party B signatory"_s),
                                     r.partyBSignatoryTitle, partyB(), u"Party B signature"_s)})}));
        // Ties the block to what comes before it, whereas a section heading is tied to what
        // follows.
        block->keep.withPrevious = 2;
        block->outlineTitle = u"Signatures"_s;
        // Returned without a tag around the whole block, since only its first line is the heading;
        // sectionHeading tags its entire row as H2.
        return block;
    }

    std::vector<NodePtr> blocks() const {
        std::vector<NodePtr> out;
        if (modern())
            out.push_back(vgap(16));
        out.push_back(header());
        out.push_back(titleBlock());
        out.push_back(datesStrip());
        out.push_back(partiesRow());
        // Counts the sections printed, not the clauses stored. It rises only after the blank test,
        // so with an empty clause between two filled ones they are numbered 01 and 02.
        int number = 0;
        for (const AgreementSection& section : r.clauses) {
            if (isBlank(section.title) && isBlank(section.body))
                continue;
            // A clause with a body but no title is printed under the default heading; one with a
            // title but no body keeps its heading and number.
            out.push_back(sectionHeading(++number, orDefault(section.title, u"Agreement section"_s)));
            out.push_back(sectionBody(section.body));
        }
        out.push_back(signatures());
        return out;
    }
};

} // namespace

// Used for both the printed title and the document information, so the two carry the same text.
QString agreementTitleOf(const ContractRecord& record) {
    return orDefault(record.agreementTitle, u"Business Agreement"_s);
}

QByteArray renderContractPdf(const ContractRecord& record, const PdfFontSet& fonts) {
    const PdfTheme theme = makePdfTheme(record, fonts);
    layout::PageSection section = pageFrame(theme);
    section.blocks = ContractLayout{record, theme}.blocks();
    // The footer applies the same fallbacks as partyA() and number(), so a changed placeholder
    // must be changed in both places. A missing version label reads Working draft here, while the
    // letterhead leaves that line out.
    const QString left = orDefault(record.partyAName, u"Party A"_s);
    const QString right = orDefault(record.contractNumber, u"CTR-0001"_s) + u" \u00b7 "_s +
                          orDefault(record.versionLabel, u"Working draft"_s);
    // The lambda holds its own copies of both texts and receives the page number and page count
    // when it is called.
    section.footer = [left, right](int page, int count) { return pageFooter(left, right, page, count); };
    // The party name goes in as stored, without the Party A placeholder, unlike the title, which
    // has its fallback applied.
    return writePdf(section, fonts, {agreementTitleOf(record), record.partyAName});
}

QFuture<QByteArray> buildContractPdf(ContractRecord record, PdfFontSet fonts) {
    // The closure owns the record and the fonts because renderContractPdf takes references, and
    // the parameters of this function may be gone by the time the worker runs it.
    return PdfWorker::run(
        [record = std::move(record), fonts = std::move(fonts)] { return renderContractPdf(record, fonts); });
}

} // namespace covenly
