// Navigation inside the documents: the outline, the mail links and the language, with the text and the
// document information as they were.

#include "PdfReadBack.h"

#include "model/ContractJson.h"
#include "pdf/ContractPdf.h"
#include "pdf/ReviewLogPdf.h"

#include <QFile>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(COVENLY_FIXTURES "/pdf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The sample contract with a fixed effective date, as stored in the fixtures.
ContractRecord fixedSample() {
    return fromJson(parseJsonText(fixture(u"sample-navigation.json"_s)).value());
}

} // namespace

class TestPdfNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreementOutlineHasEverySectionAndTheSignatures() {
        ContractRecord r = fixedSample();
        r.clauses.insert(1, {u"  "_s, u""_s}); // blank: left out, takes no number
        for (int i = 0; i < 12; ++i)
            r.clauses.append(
                {u"Extra "_s + QString::number(i + 1), u"Terms of the extra section. "_s.repeated(30)});
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        const QList<QPair<QString, int>> outline = pdfOutline(pdf);

        QStringList expected;
        int number = 0;
        for (const AgreementSection& s : r.clauses)
            if (!s.title.trimmed().isEmpty() || !s.body.trimmed().isEmpty())
                expected << QString::number(++number).rightJustified(2, u'0') + u' ' + s.title.trimmed();
        expected << u"Signatures"_s;
        QStringList titles;
        int previousPage = 1;
        for (const auto& [title, page] : outline) {
            titles << title;
            // Each entry leads to the page that shows its heading.
            QVERIFY2(page >= previousPage, qPrintable(title));
            QVERIFY2(pdfText(pdf, page).simplified().contains(title.section(u' ', 1).simplified()),
                     qPrintable(title + u" on page "_s + QString::number(page)));
            previousPage = page;
        }
        QCOMPARE(titles, expected);
        QVERIFY(outline.back().second == pdfPageCount(pdf));
        QCOMPARE(pdfLanguage(pdf), u"en"_s);
    }

    void reviewLogOutlineHasItsTwoParts() {
        const QByteArray pdf = renderReviewLogPdf(fixedSample(), testPdfFonts());
        const QList<QPair<QString, int>> outline = pdfOutline(pdf);
        QCOMPARE(outline.size(), 2);
        QCOMPARE(outline[0].first, u"Feedback"_s);
        QCOMPARE(outline[1].first, u"Saved versions"_s);
        QVERIFY(outline[0].second >= 1 && outline[1].second >= outline[0].second);
        QCOMPARE(pdfLanguage(pdf), u"en"_s);
        QVERIFY(pdfLinkUris(pdf).isEmpty());
    }

    // Addresses are links where they stand alone and where they open the contact line; a text that is
    // not one address is not.
    void mailAddressesAreLinks() {
        ContractRecord r = fixedSample();
        r.partyAEmail = u" hello+deals@northstar.example "_s;
        r.partyARepresentative = u"Ostrane"_s;
        r.partyBEmail = u"Acme office, ask for Pellard"_s;
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        QCOMPARE(pdfLinkUris(pdf), QStringList({u"mailto:hello%2Bdeals@northstar.example"_s,
                                                u"mailto:hello%2Bdeals@northstar.example"_s}));
        // The contact line still reads as before, and only the address is the link's area.
        QVERIFY(pdfText(pdf, 1).contains(u"hello+deals@northstar.example Ostrane"_s));
    }

    // The sample reads back exactly as it did before there were links and an outline, and keeps its
    // document information.
    void sampleTextAndInformationUnchanged() {
        const ContractRecord r = fixedSample();
        const QByteArray agreement = renderContractPdf(r, testPdfFonts());
        QCOMPARE(pdfText(agreement), QString::fromUtf8(fixture(u"sample-navigation.agreement.txt"_s)));
        const QByteArray log = renderReviewLogPdf(r, testPdfFonts());
        QCOMPARE(pdfText(log), QString::fromUtf8(fixture(u"sample-navigation.review-log.txt"_s)));
        QStringList uris = pdfLinkUris(agreement);
        QVERIFY(uris.contains(u"mailto:hello@northstar-studio.example"_s));

        const QMap<QString, QString> info = pdfInfo(agreement);
        QCOMPARE(info.keys(),
                 QStringList({u"Author"_s, u"CreationDate"_s, u"Creator"_s, u"Producer"_s, u"Title"_s}));
        QCOMPARE(info.value(u"Title"_s), agreementTitleOf(r));
        QCOMPARE(info.value(u"Author"_s), r.partyAName);
        QCOMPARE(info.value(u"Creator"_s), u"Brindle Covenly"_s);
    }
};

QTEST_GUILESS_MAIN(TestPdfNavigation)
#include "tst_pdf_navigation.moc"
