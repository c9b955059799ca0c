/*
 * Checks how a contract's number and title become file names. One table feeds single texts to
 * fileNameSlug. The other fills a record and compares both names built from it, which show the
 * same cleaning and length limit with an ending added.
 */
#include "pdf/FileNames.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace covenly {

class TestFileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slug_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        QTest::newRow("number kept") << u"CTR-0001"_s << u"CTR-0001"_s;
        // The colon and the space after it form one run and give one hyphen, while the outer
        // spaces leave none.
        QTest::newRow("runs become one hyphen")
            << u" Website Redesign: Phase 2 "_s << u"Website-Redesign-Phase-2"_s;
        QTest::newRow("non-ASCII letter dropped") << u"Überblick"_s << u"berblick"_s;
        QTest::newRow("nothing usable") << u"***"_s << u"contract"_s;
        QTest::newRow("empty") << QString() << u"contract"_s;
        QTest::newRow("underscore kept, edges trimmed") << u"--a__b--"_s << u"a__b"_s;
        QTest::newRow("case kept") << u"Acme & Co."_s << u"Acme-Co"_s;
        // Two emoji are four UTF-16 units, yet they still give a single hyphen.
        QTest::newRow("emoji is one run") << u"a\U0001F600\U0001F600b"_s << u"a-b"_s;
        QTest::newRow("no-break space trimmed") << u"\u00a0x\u3000"_s << u"x"_s;
        QTest::newRow("70 letters cut to 60") << QString(70, u'A') << QString(60, u'A');
        // The cut comes after the hyphens are trimmed, so a hyphen at position 60 stays.
        QTest::newRow("cut keeps a trailing hyphen")
            << QString(59, u'b') + u" tail"_s << QString(59, u'b') + u"-"_s;
    }
    void slug() {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(fileNameSlug(text), slug);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("reviewLog");
        QTest::newRow("number") << u"CTR-0001"_s << u"Ignored"_s << u"CTR-0001.pdf"_s
                                << u"CTR-0001-review-log.pdf"_s;
        // A number of spaces only counts as blank, so the title is used before the fallback
        // "contract" is considered.
        QTest::newRow("blank number uses title")
            << u"   "_s << u"Website Redesign"_s << u"Website-Redesign.pdf"_s
            << u"Website-Redesign-review-log.pdf"_s;
        QTest::newRow("both blank") << QString() << QString() << u"contract.pdf"_s
                                    << u"contract-review-log.pdf"_s;
        // The limit applies to the slug and not to the whole name: 60 letters plus the ending give
        // 64 and 75 characters.
        QTest::newRow("70-letter number") << QString(70, u'Z') << QString() << QString(60, u'Z') + u".pdf"_s
                                          << QString(60, u'Z') + u"-review-log.pdf"_s;
    }
    void fileNames() {
        QFETCH(QString, number);
        QFETCH(QString, title);
        ContractRecord record;
        record.contractNumber = number;
        record.agreementTitle = title;
        // QTEST compares with the current row's value in the named column, so these two need no
        // QFETCH.
        QTEST(contractFileName(record), "contract");
        QTEST(reviewLogFileName(record), "reviewLog");
    }
};

} // namespace covenly

QTEST_GUILESS_MAIN(covenly::TestFileNames)
#include "tst_file_names.moc"
