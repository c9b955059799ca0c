/*
 * Builds contract PDFs and reads them back as text, word boxes, fonts, images, document
 * information and rendered pixels, to check what a reader of the file gets. A test typically fills
 * a record with just the fields it is about, or takes long filler sections when it needs several
 * pages, and renders it with the shared test fonts. Text is often compared with all white space
 * removed, so that line breaks do not matter; checks of layout use word positions in points,
 * measured from the top left of the page. The last test builds on a worker instead, where both the
 * result and the error arrive through a future.
 */
#include "PdfReadBack.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfError.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Without white space and the bidi embedding marks pdftotext puts around right-to-left runs.
QString squeeze(QString s) {
    // Comparisons must squeeze the expected text too, unless it is written without spaces. Words
    // run together, so "Party A" is found as "PartyA", and a phrase is found even where it wraps.
    return s.remove(QRegularExpression(u"[\\s\u202a-\u202e]+"_s));
}

// Makes `count` numbered sections whose bodies are exactly `length` characters, cut in mid-word if
// need be. The sentence is 75 characters with its final space, so 1200 gives 16 whole sentences
// and 4000 gives 53 and a part.
ContractRecord manySections(int count, int length) {
    ContractRecord r;
    for (int i = 0; i < count; ++i) {
        QString body;
        while (body.size() < length)
            body += u"Each party keeps its own records of the work delivered under this section. "_s;
        r.clauses.append({u"Section "_s + QString::number(i + 1), body.left(length)});
    }
    return r;
}

QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // The alpha of 180 makes the picture partly transparent, which is why a PNG logo is expected
    // to need a soft mask as well.
    image.fill(QColor(200, 40, 40, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray jpegBytes(int w, int h) {
    // A format without alpha, since JPEG has none.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

bool near(QRgb a, QColor b) {
    // Compares colours channel by channel with a tolerance of 3, which absorbs rounding in the
    // renderer. Alpha is ignored.
    return qAbs(qRed(a) - b.red()) <= 3 && qAbs(qGreen(a) - b.green()) <= 3 && qAbs(qBlue(a) - b.blue()) <= 3;
}

} // namespace

class TestContractPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyRecordPrintsEveryDefault() {
        const QByteArray pdf = renderContractPdf(ContractRecord{}, testPdfFonts());
        QCOMPARE(pdfPageCount(pdf), 1);
        const QSizeF size = pdfPageSizes(pdf).front();
        // A4 in points: 210 mm is 595.2756 and 297 mm is 841.8898 at 72 points to the inch.
        QVERIFY(qAbs(size.width() - 595.2756) < 0.001);
        QVERIFY(qAbs(size.height() - 841.8898) < 0.001);

        // The unsqueezed text is kept for the checks where line breaks count. A label between two
        // newlines must stand on a line of its own with no spaces between its letters, which the
        // squeezed text could not show.
        const QString text = pdfText(pdf);
        // Spaced-out labels extract as whole words.
        for (const QString& label : {u"\nSERVICE AGREEMENT\n"_s, u"\nPARTY A\n"_s, u"\nEFFECTIVE DATE\n"_s})
            QVERIFY2(text.contains(label), qPrintable(label));
        const QString s = squeeze(text);
        for (const QString& expected :
             {u"Party A"_s, u"AGREEMENT"_s, u"CTR-0001"_s, u"SERVICE AGREEMENT"_s, u"Business Agreement"_s,
              u"This agreement is entered into between the parties identified below."_s, u"EFFECTIVE DATE"_s,
              u"PARTY A"_s, u"PARTY B"_s, u"Party B"_s, u"Signatures"_s,
              u"The parties indicate acceptance of the final reviewed agreement by signing below."_s,
              u"Party A signatory"_s, u"Party B signatory"_s, u"Date: ____________________"_s,
              u"CTR-0001 \u00b7 Working draft"_s})
            QVERIFY2(s.contains(squeeze(expected)), qPrintable(expected));
        QCOMPARE(s.count(u"PartyA"_s), 5); // header, card, card label, signature block, footer
        // A single page has no page part in its footer, and the optional end date and jurisdiction
        // leave out their labels along with their values.
        QVERIFY(!text.contains(u"Page"_s));
        QVERIFY(!text.contains(u"END DATE"_s));
        QVERIFY(!text.contains(u"JURISDICTION"_s));
        // With no clauses there must be no section number either.
        QVERIFY(!text.contains(u"\n01\n"_s));
        // The unreadable (empty) effective date.
        QVERIFY(s.contains(u"EFFECTIVEDATE-PARTYA"_s));
    }

    void documentInformation() {
        ContractRecord r;
        r.partyAName = u"  Northstar Studio "_s;
        r.agreementTitle = u" Website Redesign \u2014 Phase 2 "_s;
        // The creation date has whole seconds only, so it can read up to a second earlier than the
        // moment taken here; going back one second allows for that.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QMap<QString, QString> info = pdfInfo(renderContractPdf(r, testPdfFonts()));
        QCOMPARE(info.value(u"Title"_s), u"Website Redesign \u2014 Phase 2"_s);
        // The title is trimmed but the author is not: the expected value is the name with its
        // outer spaces.
        QCOMPARE(info.value(u"Author"_s), r.partyAName);
        QCOMPARE(info.value(u"Creator"_s), u"Brindle Covenly"_s);
        QVERIFY(
            QRegularExpression(u"^Brindle \\(cairo [^)]+\\)$"_s).match(info.value(u"Producer"_s)).hasMatch());
        const QString created = info.value(u"CreationDate"_s);
        QVERIFY2(QRegularExpression(u"^D:\\d{14}Z$"_s).match(created).hasMatch(), qPrintable(created));
        // Skips the "D:" and takes the 14 digits. fromString reads them as local time, so the next
        // line relabels the same clock time as UTC, which the Z stands for; otherwise the
        // comparison would be off by the machine's time zone.
        QDateTime when = QDateTime::fromString(created.mid(2, 14), u"yyyyMMddHHmmss"_s);
        when.setTimeSpec(Qt::UTC);
        QVERIFY(when >= before && when <= QDateTime::currentDateTimeUtc().addSecs(1));
    }

    void fieldsFallBackAndTrim() {
        ContractRecord r;
        r.partyAName = u"  Northstar  "_s;
        // Only white space counts as missing, so the default number CTR-0001 is expected below.
        r.contractNumber = u"   "_s;
        r.agreementType = u"Consulting agreement"_s;
        r.versionLabel = u" Version 3 "_s;
        r.effectiveDate = u"2025-03-07"_s;
        // February 2025 has 28 days, so day 30 runs on two days into the next month and must print
        // as Mar 02.
        r.endDate = u"2025-02-30"_s;
        // U+3000 is the wide space of East Asian text. It has to be trimmed like the others,
        // leaving the field blank and its label out.
        r.jurisdiction = u" \u3000 "_s;
        r.partyAEmail = u" a@b.example "_s;
        r.partyARepresentative = u"Ostrane"_s;
        r.partyBSignatoryTitle = u" Director "_s;
        const QString text = pdfText(renderContractPdf(r, testPdfFonts()));
        QVERIFY(squeeze(text).contains(u"CONSULTINGAGREEMENT"_s));
        QVERIFY(text.contains(u"CTR-0001 \u00b7 Version 3"_s));
        QVERIFY(text.contains(u"Mar 07, 2025"_s));
        QVERIFY(text.contains(u"END DATE"_s));
        QVERIFY(text.contains(u"Mar 02, 2025"_s));
        QVERIFY(!text.contains(u"JURISDICTION"_s));
        // The gap between the address and the representative may be extracted as one space or
        // three, so both are accepted.
        QVERIFY(text.contains(u"a@b.example   Ostrane"_s) || text.contains(u"a@b.example Ostrane"_s));
        QVERIFY(text.contains(u"Director"_s));
        // Counts lines equal to the name, not lines containing it, so a line with spaces left
        // around the name would not be counted.
        QCOMPARE(text.split(u'\n').count(u"Northstar"_s), 4); // trimmed in header, card, signature, footer
    }

    void sectionsSkipBlankOnesInNumbering() {
        ContractRecord r;
        // The second clause is blank in heading and body and takes no number, so the five clauses
        // are numbered 01 to 04. A clause with only one of the two still prints: the fourth gets a
        // default heading, the fifth has no body.
        r.clauses = {{u"Scope"_s, u"What is delivered."_s},
                     {u"  "_s, u"\n\t "_s},
                     {u"Fees"_s, u"What is paid."_s},
                     {u" "_s, u"Text without a heading."_s},
                     {u"Heading without text"_s, u""_s}};
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        const QString text = squeeze(pdfText(pdf));
        QVERIFY(text.contains(u"01ScopeWhatisdelivered."_s));
        QVERIFY(text.contains(u"02FeesWhatispaid."_s));
        QVERIFY(text.contains(u"03AgreementsectionTextwithoutaheading."_s));
        // Extraction may put the default party name between the number and its heading, so the
        // pattern allows for it there.
        QVERIFY(QRegularExpression(u"04(PartyA)?Headingwithouttext"_s).match(text).hasMatch());
        QVERIFY(!text.contains(u"05"_s));
    }

    void footerShowsPagePartOnlyWithSeveralPages() {
        ContractRecord r = manySections(12, 1200);
        r.partyAName = u"Northstar"_s;
        r.contractNumber = u"CTR-0042"_s;
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        const int pages = pdfPageCount(pdf);
        // Three pages or more give a first, a middle and a last one to check.
        QVERIFY(pages >= 3);
        for (int p = 1; p <= pages; ++p) {
            const QString text = squeeze(pdfText(pdf, p));
            const QString footer = u"CTR-0042\u00b7Workingdraft\u00b7Page%1of%2"_s.arg(p).arg(pages);
            QVERIFY2(text.contains(footer), qPrintable(text.right(200)));
            QVERIFY(text.contains(u"Northstar"_s));
        }
        // Every section's text arrives whole and once, whatever pages it was divided over.
        const QString all = squeeze(pdfText(pdf));
        // Each 1200-character body holds the 75-character sentence 16 times, with "records" once
        // in each. Fewer than 12 * 16 means text was lost at a page break, more means it was
        // printed twice.
        QCOMPARE(all.count(u"records"_s), 12 * 16);
    }

    // The label above the contract number takes a column as wide as the wider of the two: a short number
    // never breaks the spaced-out label.
    void agreementLabelStaysWhole_data() {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("number");
        // Crosses every template with numbers from one character, much narrower than the label, to
        // thirteen.
        for (const QString& templ : {u"classic"_s, u"modern"_s, u"minimal"_s})
            for (const QString& number :
                 {u"1"_s, u"7"_s, u"ABC"_s, u"00001"_s, u"CTR-40"_s, u"CTR-2026-0018"_s})
                QTest::newRow(qPrintable(templ + u' ' + number)) << templ << number;
    }
    void agreementLabelStaysWhole() {
        QFETCH(QString, templ);
        QFETCH(QString, number);
        ContractRecord r;
        r.templateName = templ;
        r.contractNumber = number;
        // Compares whole lines, so the "SERVICE AGREEMENT" line cannot stand in for the label, and
        // a label broken over two lines is not found.
        const QStringList lines = pdfText(renderContractPdf(r, testPdfFonts()), 1).split(u'\n');
        QVERIFY2(lines.contains(u"AGREEMENT"_s), qPrintable(lines.mid(0, 8).join(u'|')));
        QVERIFY(lines.contains(number));
    }

    // Long footer texts: the page part stays whole at the right edge on every page, and the business
    // name keeps at least its first word, cut with an ellipsis rather than wrapped.
    void footerKeepsThePagePartAndTheFirstWord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("cut"); // the name shortened to its first word and an ellipsis
        const QString longNumber = u"CTR-2026-000018-NORTHSTAR-ACME-WEBSITE-REDESIGN-PHASE-TWO"_s;
        const QString longVersion =
            u"Version 12, signed by both parties after the legal review of the draft"_s;
        QTest::newRow("short texts") << u"Northstar Design Studio"_s << u"CTR-7"_s << u"Version 2"_s << false;
        QTest::newRow("long number and version, one-word name")
            << u"Northstar"_s << longNumber << longVersion << false;
        // The one row in which the name has several words and too little room, so the one in which
        // it must be cut. A one-word name has nothing after its first word to drop.
        QTest::newRow("all long") << u"Northstar Design Studio International"_s << longNumber << longVersion
                                  << true;
        // Sixty letters without a place to break: the number cannot give way by wrapping between
        // words.
        QTest::newRow("one unbroken word") << u"Northstar"_s << QString(60, u'X') << longVersion << false;
    }
    void footerKeepsThePagePartAndTheFirstWord() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, version);
        QFETCH(bool, cut);
        ContractRecord r = manySections(6, 1200);
        r.partyAName = name;
        r.contractNumber = number;
        r.versionLabel = version;
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 2);
        // Box positions grow downwards, so words whose top is below this line are taken as the
        // footer's.
        constexpr double kFooterTop = 841.8898 - 56 - 40;
        constexpr double kRightEdge = 595.2756 - 50;
        for (int p = 1; p <= pages; ++p) {
            QList<PdfWord> footer;
            for (const PdfWord& w : pdfWords(pdf, p))
                if (w.box.top() > kFooterTop)
                    footer << w;
            // "Page p of n", one line, ending at the right margin.
            const QStringList expected{u"Page"_s, QString::number(p), u"of"_s, QString::number(pages)};
            // Finds the first run of four words that starts with "Page" and ends with the page
            // count. The two words between are compared in the loop below, which also holds all
            // four to one line within half a point.
            qsizetype at = -1;
            for (qsizetype i = 0; i + 3 < footer.size() && at < 0; ++i)
                if (footer[i].text == expected[0] && footer[i + 3].text == expected[3])
                    at = i;
            QVERIFY2(at >= 0, qPrintable(u"page %1"_s.arg(p)));
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(footer[at + i].text, expected[i]);
                QVERIFY(qAbs(footer[at + i].box.top() - footer[at].box.top()) < 0.5);
            }
            QVERIFY(qAbs(footer[at + 3].box.right() - kRightEdge) < 1);
            // The name: its first word printed at the left margin, the rest on the same line, printed or
            // shown as an ellipsis (whose text is the words it stands for).
            const auto first = std::find_if(footer.cbegin(), footer.cend(),
                                            [](const PdfWord& w) { return w.text == u"Northstar"_s; });
            // Must come before the iterator is used, since it points past the end when the name is
            // missing.
            QVERIFY(first != footer.cend());
            QCOMPARE(first->box.left(), 50.0);
            // An ellipsis carries the text of the words it replaces, so finding the text does not
            // prove the word was printed; its width does.
            QVERIFY(first->box.width() > 25);
            // The word after the first is looked at only when the name has several. Under 8 points
            // wide it is the ellipsis, though its text may be longer, and that must agree with the
            // row's `cut`.
            if (first + 1 != footer.cend() && name.contains(u' ')) {
                const PdfWord& rest = *(first + 1);
                QVERIFY(qAbs(rest.box.top() - first->box.top()) < 0.5);
                QCOMPARE(rest.box.width() < 8, cut);
            }
        }
    }

    // The letterhead's address lines and the contact line under them are evenly spaced.
    void letterheadLinesKeepOnePitch() {
        ContractRecord r;
        r.partyAName = u"Northstar"_s;
        r.partyAAddress = u"128 Market Street\nSan Francisco, CA 94105\nUnited States"_s;
        r.partyAEmail = u"hello@northstar.example"_s;
        QList<double> tops;
        // Words starting exactly at the left margin are the first of their lines, so their tops
        // give the line positions. Stopping at five keeps out the lines further down the page.
        for (const PdfWord& w : pdfWords(renderContractPdf(r, testPdfFonts()), 1))
            if (w.box.left() == 50 && tops.size() < 5)
                tops << w.box.top();
        QCOMPARE(tops.size(), 5); // the name, three address lines, the contact line
        // The step between the first two address lines is the measure for the others, so i = 2
        // compares it with itself. The step down from the name, tops[1] - tops[0], is not
        // compared.
        for (int i = 2; i < 5; ++i)
            QVERIFY2(qAbs((tops[i] - tops[i - 1]) - (tops[2] - tops[1])) < 0.05,
                     qPrintable(
                         u"line %1: %2 after %3"_s.arg(i).arg(tops[i] - tops[i - 1]).arg(tops[2] - tops[1])));
    }

    void contentTallerThanAPageStillBuilds() {
        ContractRecord r = manySections(40, 4000);
        r.partyAName = QString(3000, u'W');                      // a header block taller than a page
        r.clauses.append({u"Unbroken"_s, QString(20000, u'x')}); // no break opportunity at all
        // The literal knows its own length, so the NUL does not end the string. The lone surrogate
        // is not valid UTF-16, and the mix of line endings must get through the layout as well.
        QString odd = u"nul \u0000 lone \xd800 tab\tcr\r\nend"_s;
        r.clauses.append({u"Odd characters"_s, odd});
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        QVERIFY(pdfPageCount(pdf) > 10);
        // The heading of the unbreakable section comes after all forty long ones, so finding it
        // shows the build went on past them.
        QVERIFY(pdfText(pdf).contains(u"Unbroken"_s));
    }

    void templatesDrawTheirAccentBarOnPageOneOnly_data() {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<QList<QPoint>>("inside");  // points, page 1
        QTest::addColumn<QList<QPoint>>("outside"); // points, page 1
        const QList<QPoint> none;
        // The points lie close to the bar's edge on both sides: at x = 300 the colour must be
        // there at 6 points down and gone at 8.
        QTest::newRow("classic") << u"classic"_s << u"#ABCDEF"_s << QColor(0xab, 0xcd, 0xef)
                                 << QList<QPoint>{{1, 1}, {300, 6}, {594, 3}}
                                 << QList<QPoint>{{300, 8}, {10, 12}};
        // This bar covers only the right part of the page top, starting between 385 and 390 points
        // across and ending between 11 and 13 down.
        QTest::newRow("modern") << u"modern"_s << u"#15803d"_s << QColor(0x15, 0x80, 0x3d)
                                << QList<QPoint>{{390, 1}, {594, 11}, {500, 6}}
                                << QList<QPoint>{{385, 5}, {100, 3}, {500, 13}};
        // The accent lacks its "#" and is not accepted, so the colour expected is the default one
        // and not abcdef.
        QTest::newRow("minimal") << u"minimal"_s << u"abcdef"_s << QColor(0x03, 0x6e, 0xfc)
                                 << QList<QPoint>{{5, 1}, {590, 1}} << QList<QPoint>{{300, 3}, {100, 6}};
    }

    void templatesDrawTheirAccentBarOnPageOneOnly() {
        QFETCH(QString, templ);
        QFETCH(QString, accent);
        QFETCH(QColor, expected);
        QFETCH(QList<QPoint>, inside);
        QFETCH(QList<QPoint>, outside);
        ContractRecord r = manySections(8, 1500);
        r.templateName = templ;
        r.accentColor = accent;
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        QVERIFY(pdfPageCount(pdf) >= 2);
        const double scale = 2;
        const QImage page1 = renderPage(pdf, 0, scale);
        for (const QPoint& p : inside) {
            // Adding half a point aims at the middle of the point's square, away from blended
            // edges. At scale 2 the point (300, 6) is read at pixel (601, 13).
            const QRgb px = page1.pixel(int((p.x() + 0.5) * scale), int((p.y() + 0.5) * scale));
            QVERIFY2(near(px, expected), qPrintable(u"%1,%2: %3"_s.arg(p.x()).arg(p.y()).arg(px, 0, 16)));
        }
        // Outside the bar the page must be pure white, without the tolerance allowed inside it, so
        // a faint tint fails too.
        for (const QPoint& p : outside)
            QCOMPARE(page1.pixel(int((p.x() + 0.5) * scale), int((p.y() + 0.5) * scale)),
                     qRgb(255, 255, 255));
        const QImage page2 = renderPage(pdf, 1, scale);
        // Reads every pixel row of the top 14 points, deeper than the points tested above, but
        // only each fourth column to save time.
        for (int y = 0; y < 14 * scale; ++y)
            for (int x = 0; x < page2.width(); x += 4)
                QCOMPARE(page2.pixel(x, y), qRgb(255, 255, 255));
    }

    void templatesDifferInTheirBoxes() {
        // Colour runs down the middle of page 1, across header, title block and dates strip.
        auto longestRun = [](const QString& templ, QColor colour) {
            ContractRecord r;
            r.templateName = templ;
            const QImage page = renderPage(renderContractPdf(r, testPdfFonts()), 0, 1);
            int best = 0;
            int run = 0;
            for (int y = 0; y < 400; ++y) {
                run = near(page.pixel(300, y), colour) ? run + 1 : 0;
                best = std::max(best, run);
            }
            return best;
        };
        // The two fills differ by 4 in red (0xf8 and 0xf4), just over the tolerance of 3 in
        // near(), so neither is taken for the other. A wider tolerance would mix up the strip and
        // the title block.
        const QColor stripFill(0xf8, 0xfb, 0xfc);
        const QColor titleFill(0xf4, 0xfb, 0xfd);
        QVERIFY(longestRun(u"classic"_s, stripFill) > 20);
        QVERIFY(longestRun(u"modern"_s, stripFill) < 3); // anti-aliased edges aside
        QVERIFY(longestRun(u"minimal"_s, stripFill) < 3);
        QVERIFY(longestRun(u"modern"_s, titleFill) > 60);
        QVERIFY(longestRun(u"classic"_s, titleFill) < 3);
        QVERIFY(longestRun(u"minimal"_s, titleFill) < 3);
    }

    void logoIsDrawnOrSilentlyLeftOut_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("images");
        QTest::newRow("png") << QString::fromLatin1(pngBytes(160, 58).toBase64())
                             << 2; // image and its soft mask
        QTest::newRow("jpeg") << QString::fromLatin1(jpegBytes(40, 40).toBase64()) << 1;
        QTest::newRow("not base64") << u"not base64 at all!"_s << 0;
        // Decodes well but is no picture, unlike the row above, which already fails as base64.
        QTest::newRow("not an image") << QString::fromLatin1(QByteArray("hello, world").toBase64()) << 0;
        // Sixty bytes keep the PNG signature and header but not the whole file, so it looks like
        // an image until it is decoded.
        QTest::newRow("truncated png") << QString::fromLatin1(pngBytes(30, 30).left(60).toBase64()) << 0;
    }

    void logoIsDrawnOrSilentlyLeftOut() {
        QFETCH(QString, logo);
        QFETCH(int, images);
        ContractRecord r;
        r.partyAName = u"Northstar"_s;
        r.logo = logo;
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        // A logo that cannot be used must leave no image object behind, and the name below shows
        // that the rest of the page is still printed.
        QCOMPARE(pdfImages(pdf).size(), images);
        QVERIFY(pdfText(pdf).contains(u"Northstar"_s));
    }

    void rgbJpegLogoIsEmbeddedUntouched() {
        const QByteArray jpeg = jpegBytes(40, 40);
        ContractRecord r;
        r.logo = QString::fromLatin1(jpeg.toBase64());
        // Finds the JPEG's bytes unbroken in the raw file, which works only if they are embedded
        // as given, neither encoded again nor compressed by another filter.
        QVERIFY(renderContractPdf(r, testPdfFonts()).contains(jpeg));
    }

    void nonLatinTextPrintsAndExtracts_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("russian") << u"Стороны договорились о сроках"_s;
        QTest::newRow("arabic") << u"اتفق الطرفان على الشروط"_s;
        QTest::newRow("japanese") << u"両当事者は条件に合意しました"_s;
        QTest::newRow("hindi") << u"दोनों पक्ष शर्तों पर सहमत हैं"_s;
    }

    void nonLatinTextPrintsAndExtracts() {
        QFETCH(QString, body);
        ContractRecord r;
        r.clauses = {{u"Heading"_s, body}};
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        const QString text = squeeze(pdfText(pdf));
        // The first character decides for the whole body, so each row should keep to one script.
        if (body.front().script() == QChar::Script_Arabic) {
            // pdftotext turns the letters inside an Arabic ligature round; every letter must still be there.
            auto sorted = [](QString s) {
                std::sort(s.begin(), s.end());
                return s;
            };
            // "01Heading" is nine characters, so the body starts at + 9. As many characters as the
            // body has are taken, and both sides sorted, so a changed order passes but a missing
            // or wrong letter does not.
            const qsizetype at = text.indexOf(u"01Heading"_s);
            QVERIFY(at > 0);
            const QString section = text.mid(at + 9, squeeze(body).size());
            QCOMPARE(sorted(section), sorted(squeeze(body)));
        } else {
            QVERIFY2(text.contains(squeeze(body)), qPrintable(text.left(300)));
        }
        // One font with "Noto" in its name is enough; the heading and the labels may still use the
        // usual one.
        bool fallback = false;
        for (const QString& name : pdfFontNames(pdf))
            fallback = fallback || name.contains(u"Noto"_s);
        QVERIFY(fallback);
    }

    void sampleContractInEveryTemplate() {
        for (const QString& templ : {u"classic"_s, u"modern"_s, u"minimal"_s}) {
            ContractRecord r = sampleContract();
            r.templateName = templ;
            const QByteArray pdf = renderContractPdf(r, testPdfFonts());
            QVERIFY(pdf.startsWith("%PDF-"));
            const QString text = pdfText(pdf);
            // Only the first 20 characters are looked for, because a longer title may wrap and be
            // split by a newline.
            QVERIFY(text.contains(r.agreementTitle.left(20)));
            // The counterpart of the test above: the sample's text must get by without any
            // fallback font, in every template.
            for (const QString& font : pdfFontNames(pdf))
                QVERIFY2(font.contains(u"PublicSans"_s), qPrintable(font));
        }
    }

    void asyncBuildRunsOnTheWorkerAndFailsWhole() {
        QFuture<QByteArray> ok = buildContractPdf(sampleContract(), testPdfFonts());
        // result() blocks until the worker is done, so no event loop is needed here.
        QVERIFY(ok.result().startsWith("%PDF-"));

        // A copy of the font set, so emptying one font here does not affect other tests.
        PdfFontSet broken = testPdfFonts();
        broken.bold = QByteArray();
        QFuture<QByteArray> failed = buildContractPdf(sampleContract(), broken);
        bool threw = false;
        try {
            // The worker's exception is kept in the future and thrown again here, in the waiting
            // thread. The call that starts the build stays outside the try block, so the error
            // must come through the future and not from the call itself.
            failed.waitForFinished();
        } catch (const PdfError&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

QTEST_MAIN(TestContractPdf)
#include "tst_pdf_contract.moc"
