/*
 * Checks what happens to the PDF preview when builds fail or overlap. The state is given a font
 * loader that hands out unfinished promises, so a build stays open until the test finishes or
 * fails its promise, and the test chooses the order in which builds end. forgetFonts makes the
 * next refreshPreview ask the loader again, which adds one more promise to pick from.
 */
#include "StateTestSupport.h"

#include "model/SampleContract.h"
#include "pdf/PdfError.h"

#include <QPromise>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// Hands out font loads that the test finishes when it chooses, so builds can be made to overlap.
struct HeldFontLoads {
    // In the order of the loads. Finished promises stay in the list, so index 1 is the second load
    // even after the first has ended.
    QList<std::shared_ptr<QPromise<PdfFontSet>>> pending;

    // The returned function keeps a pointer to this object, so the object has to outlive the state
    // that calls it.
    AppState::FontLoader loader() {
        return [this] {
            auto promise = std::make_shared<QPromise<PdfFontSet>>();
            // Started before the future is handed out, so the state sees a load that is running
            // and not one yet to begin.
            promise->start();
            pending.append(promise);
            return promise->future();
        };
    }
};

void finish(QPromise<PdfFontSet>& promise, const PdfFontSet& fonts) {
    // The result has to go in before finish, because a finished promise takes no more results.
    promise.addResult(fonts);
    promise.finish();
}

void fail(QPromise<PdfFontSet>& promise) {
    promise.setException(PdfError(u"fonts unavailable"_s));
    promise.finish();
}

} // namespace

class TestRefreshPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        useProductNames();
        // The real fonts are loaded once here and handed to the held promises later, so a finished
        // build gives a genuine PDF.
        QFuture<PdfFontSet> load = loadPdfFonts();
        QVERIFY(settle(load));
        fonts = load.result();
    }
    void init() {
        clearStoreFolder();
        held = std::make_unique<HeldFontLoads>();
        state = std::make_unique<AppState>(contractKind(), DocumentStore(u"covenly"_s), held->loader());
        StateAccess::contract(*state) = sampleContract();
    }
    void cleanup() {
        // The state goes first because its loader points into held.
        state.reset();
        held.reset();
    }

    void buildSetsPreviewAndNotifies();
    void failedBuildLeavesNone();
    void olderBuildNeverReplacesNewer();

private:
    PdfFontSet fonts;
    std::unique_ptr<HeldFontLoads> held;
    std::unique_ptr<AppState> state;
};

void TestRefreshPreview::buildSetsPreviewAndNotifies() {
    StatusRecorder recorder(*state);
    QFuture<void> refresh = state->refreshPreview();
    // The load is requested within the call itself, so the promise is there without waiting.
    QCOMPARE(held->pending.size(), 1);
    QCOMPARE(state->previewPdf(), std::nullopt);
    finish(*held->pending.first(), fonts);
    QVERIFY(settle(refresh));
    QVERIFY(state->previewPdf().has_value());
    QVERIFY(state->previewPdf()->startsWith("%PDF-"));
    QCOMPARE(recorder.notifications, 1);
}

void TestRefreshPreview::failedBuildLeavesNone() {
    QFuture<void> first = state->refreshPreview();
    finish(*held->pending.at(0), fonts);
    QVERIFY(settle(first));
    QVERIFY(state->previewPdf().has_value());

    state->forgetFonts(); // the next build loads its fonts again, and that load fails
    StatusRecorder recorder(*state);
    QFuture<void> second = state->refreshPreview();
    QVERIFY(state->previewPdf().has_value()); // kept while the build runs
    fail(*held->pending.at(1));
    QVERIFY(settle(second));
    QCOMPARE(state->previewPdf(), std::nullopt);
    QCOMPARE(recorder.notifications, 1);
    QCOMPARE(state->statusMessage(), QString());
}

void TestRefreshPreview::olderBuildNeverReplacesNewer() {
    QFuture<void> first = state->refreshPreview();
    finish(*held->pending.at(0), fonts);
    QVERIFY(settle(first));
    const QByteArray firstBytes = *state->previewPdf();

    // Two builds overlap; the newer one finishes first.
    state->forgetFonts();
    StateAccess::contract(*state).agreementTitle = u"An older draft"_s;
    QFuture<void> older = state->refreshPreview();
    // Forgetting the fonts again gives the newer build a load of its own. If both builds waited on
    // one load, the test could not end them in a chosen order.
    state->forgetFonts();
    StateAccess::contract(*state).agreementTitle =
        u"The newest draft, with a much longer title than before"_s;
    QFuture<void> newer = state->refreshPreview();
    QCOMPARE(held->pending.size(), 3);
    QCOMPARE(state->previewPdf(), std::optional(firstBytes));

    StatusRecorder recorder(*state);
    // Index 2 belongs to the newer build and index 1 to the older one.
    finish(*held->pending.at(2), fonts);
    QVERIFY(settle(newer));
    QCOMPARE(recorder.notifications, 1);
    const QByteArray newest = *state->previewPdf();
    QVERIFY(newest != firstBytes);

    // The older build now succeeds, but too late: its bytes are dropped and nobody is notified, so
    // the count stays at 1.
    finish(*held->pending.at(1), fonts);
    QVERIFY(settle(older));
    QCOMPARE(state->previewPdf(), std::optional(newest));
    QCOMPARE(recorder.notifications, 1);

    // A failure of the older build would not clear the newer bytes either.
    state->forgetFonts();
    QFuture<void> stale = state->refreshPreview();
    state->forgetFonts();
    QFuture<void> fresh = state->refreshPreview();
    finish(*held->pending.at(4), fonts);
    QVERIFY(settle(fresh));
    // Index 3 is the stale load. Compare failedBuildLeavesNone, where a failure of the latest
    // build does clear the preview.
    fail(*held->pending.at(3));
    QVERIFY(settle(stale));
    QVERIFY(state->previewPdf().has_value());
}

QTEST_MAIN(TestRefreshPreview)
#include "tst_refresh_preview.moc"
