// Texts the shaper would refuse or cut, and words longer than a line, reach the PDF whole.

#include "PdfReadBack.h"

#include "model/ContractRecord.h"
#include "pdf/ContractPdf.h"

#include <QRegularExpression>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

QString squeeze(QString s) {
    return s.remove(QRegularExpression(u"\\s+"_s));
}

QString fromUcs4(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

} // namespace

class PdfTextSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unprintableCharactersShowAsReplacement_data() {
        QTest::addColumn<QString>("inner");
        QTest::newRow("U+FDD0") << fromUcs4(0xFDD0);
        QTest::newRow("U+FDEF") << fromUcs4(0xFDEF);
        QTest::newRow("U+FFFE") << fromUcs4(0xFFFE);
        QTest::newRow("U+FFFF") << fromUcs4(0xFFFF);
        QTest::newRow("U+1FFFE") << fromUcs4(0x1FFFE);
        QTest::newRow("U+10FFFF") << fromUcs4(0x10FFFF);
        QTest::newRow("NUL") << QString(QChar(u'\0'));
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    }

    // Every field goes through the same text layout; the title and a section body stand for them.
    void unprintableCharactersShowAsReplacement() {
        QFETCH(QString, inner);
        ContractRecord r;
        r.agreementTitle = u"Before"_s + inner + u"After"_s;
        r.clauses = {{u"Heading"_s, u"Start"_s + inner + u"End"_s}};
        const QString text = pdfText(renderContractPdf(r, testPdfFonts()));
        QVERIFY2(text.contains(u"Before\ufffdAfter"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Start\ufffdEnd"_s), qPrintable(text));
    }

    // A word wider than its column breaks inside the page, and every letter of it is read back:
    // in a party card (one page) and in a section body, which continues over the following pages.
    void longWordWrapsWithinThePage() {
        const QString card = u"Q"_s.repeated(600);
        QString body;
        for (int i = 0; i < 30000; ++i)
            body += QChar(u'a' + i % 26);
        ContractRecord r;
        r.partyBName = card;
        r.clauses = {{u"Heading"_s, body + u" tail"_s}};
        const QByteArray pdf = renderContractPdf(r, testPdfFonts());
        QVERIFY(pdfPageCount(pdf) > 2);
        // The footers stand between the pages' parts of the body.
        const QString text =
            squeeze(pdfText(pdf))
                .remove(QRegularExpression(u"PartyACTR-0001\u00b7Workingdraft\u00b7Page\\d+of\\d+"_s));
        QVERIFY(text.contains(card));
        QVERIFY(text.contains(body + u"tail"_s));
    }
};

QTEST_GUILESS_MAIN(PdfTextSafetyTest)
#include "tst_pdf_text_safety.moc"
