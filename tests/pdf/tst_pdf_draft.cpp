/*
 * Runs the application state's font loading and draft build end to end, then reads the resulting
 * PDF back for its text, embedded fonts and author. Each test gives a fresh state its own font
 * loader, which counts its calls and can fail the first few. Results arrive as futures, so a test
 * waits for one to finish before taking its value or its error.
 */
#include "PdfReadBack.h"

#include "pdf/PdfError.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "theme/Theme.h"

#include <QPromise>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Loads the real fonts, failing the first `failures` calls the way a failed resource read does.
struct CountingLoader {
    // Shared by copies of the loader, so a test still reads the count from its own loader after
    // passing it to the state.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    int failures = 0;

    QFuture<PdfFontSet> operator()() const {
        // Compares the count before this call: with `failures` at 1, the first call (0 < 1) fails
        // and the second (1 < 1) loads.
        if ((*calls)++ < failures) {
            QPromise<PdfFontSet> promise;
            promise.start();
            // The error travels in the future and is not thrown to the caller; finish() is what
            // lets a wait on isFinished() end.
            promise.setException(PdfError(u"cannot read the fonts"_s));
            promise.finish();
            return promise.future();
        }
        return loadPdfFonts();
    }
};

// Waiting on a future rethrows the exception stored in it. Only a QException counts as failure;
// another type escapes and fails the test.
template <typename T> bool failed(QFuture<T> future) {
    try {
        future.waitForFinished();
        future.result();
    } catch (const QException&) {
        return true;
    }
    return false;
}

} // namespace

class TestDraftPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The program registers the same family for its widgets from resource paths before any PDF is built;
    // the PDF text must still be shaped with the real font files.
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }

    void draftPdfEmbedsPublicSansBesideTheInterfaceFonts() {
        AppState state(contractKind(), DocumentStore(u"covenly"_s), CountingLoader{});
        StateAccess::contract(state).partyAName = u"Northstar Studio"_s;
        QFuture<QByteArray> pdf = state.buildDraftPdf();
        // Keeps the event loop running during the wait, which a blocking result() would not.
        QTRY_VERIFY_WITH_TIMEOUT(pdf.isFinished(), 20000);
        const QStringList fonts = pdfFontNames(pdf.result());
        QVERIFY2(!fonts.isEmpty(), "no embedded fonts");
        for (const QString& font : fonts)
            QVERIFY2(font.contains(u"PublicSans"_s), qPrintable(fonts.join(u", "_s)));
        QVERIFY(pdfText(pdf.result()).contains(u"Northstar Studio"_s));
    }

    void fontsAreKeptOnlyAfterASuccessfulLoad() {
        CountingLoader loader{std::make_shared<int>(0), 1};
        AppState state(contractKind(), DocumentStore(u"covenly"_s), loader);

        QFuture<PdfFontSet> first = state.fonts();
        QTRY_VERIFY(first.isFinished());
        QVERIFY(failed(first));
        QVERIFY(!state.cachedFonts());

        QFuture<PdfFontSet> second = state.fonts();
        QTRY_VERIFY(second.isFinished());
        QVERIFY(!second.result().regular.isEmpty());
        QTRY_VERIFY(state.cachedFonts().has_value());
        QFuture<PdfFontSet> third = state.fonts();
        QTRY_VERIFY(third.isFinished());
        // The failed load and the good one make two calls; the third request must be served from
        // the kept set.
        QCOMPARE(*loader.calls, 2);
    }

    void draftPdfIsBuiltFromACopyTakenAtTheCall() {
        AppState state(contractKind(), DocumentStore(u"covenly"_s), CountingLoader{});
        StateAccess::contract(state).partyAName = u"Northstar Studio"_s;
        QFuture<QByteArray> pdf = state.buildDraftPdf();
        // No event loop has run since the call, so a build that read the contract later would
        // print this name.
        StateAccess::contract(state).partyAName = u"Changed Later"_s;
        QTRY_VERIFY_WITH_TIMEOUT(pdf.isFinished(), 20000);
        const QString text = pdfText(pdf.result());
        QVERIFY(text.contains(u"Northstar Studio"_s));
        QVERIFY(!text.contains(u"Changed Later"_s));
    }

    void authorKeepsLeadingFeffAndMendsLoneSurrogates() {
        // The draft is copied through its JSON form before the build: neither step may drop a character.
        AppState state(contractKind(), DocumentStore(u"covenly"_s), CountingLoader{});
        // The unpaired low surrogate has no UTF-8 form and comes back as U+FFFD, one character for
        // one, while the leading U+FEFF must not be taken for a byte order mark.
        StateAccess::contract(state).partyAName = u"\ufeffNorthstar "_s + QChar(0xDC00) + u" Studio"_s;
        QFuture<QByteArray> pdf = state.buildDraftPdf();
        QTRY_VERIFY_WITH_TIMEOUT(pdf.isFinished(), 20000);
        QCOMPARE(pdfInfo(pdf.result()).value(u"Author"_s), u"\ufeffNorthstar \ufffd Studio"_s);
    }

    void draftPdfFailsWhenTheFontsFail() {
        AppState state(contractKind(), DocumentStore(u"covenly"_s),
                       CountingLoader{std::make_shared<int>(0), 1});
        // Only the first load fails, so a build that quietly tried again would succeed and fail
        // this test.
        QFuture<QByteArray> pdf = state.buildDraftPdf();
        QTRY_VERIFY(pdf.isFinished());
        QVERIFY(failed(pdf));
    }
};

QTEST_MAIN(TestDraftPdf)
#include "tst_pdf_draft.moc"
