/*
 * Shows the page list, the preview pane and the editor's page stack in real windows, and judges
 * them by painted pixels, image identity and the number of render passes. Most page-list tests
 * start from a helper that waits until the first pages have arrived, then act and wait on the
 * list's signals, because pages are drawn while the event loop runs. The pane tests either write
 * the state directly and announce it with notify(), or let the state build a PDF itself. The pass
 * counter goes up when a pass starts, so comparing it before and after an action tells whether
 * that action caused a new drawing.
 */
#include "PreviewPdfs.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/VisibleFocus.h"

#include "editor/PreviewPage.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewDocument.h"
#include "preview/PreviewPane.h"
#include "preview/RenderPass.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "widgets/NoticeBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using covenly::testing::ManualClock;

namespace covenly {
namespace {

// Copies of a QImage share a cache key, and a newly drawn image gets another even if its pixels
// are equal. Equal lists therefore mean that no page was drawn again.
QList<qint64> imageKeys(const PdfPageList& list) {
    QList<qint64> keys;
    for (const QImage& page : list.pages()) {
        keys.append(page.cacheKey());
    }
    return keys;
}

// A page list alone in a window of the given width, showing the sample.
struct ShownList {
    // Declared before the list because members are initialised in this order and the list takes
    // the window as its parent. The window also deletes the list.
    QWidget window;
    PdfPageList* list = new PdfPageList(&window);

    explicit ShownList(int width, const QByteArray& bytes = testpdfs::samplePdf()) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        window.resize(width, 900);
        list->setPdf(bytes);
        // wait() counts only signals emitted while it runs, so the constructor relies on the pages
        // arriving through the event loop and not inside show().
        QSignalSpy replaced(list, &PdfPageList::pagesReplaced);
        window.show();
        QVERIFY(replaced.wait(30000));
    }
};

} // namespace

// Qt Test runs the slots in the order of their declaration, so a test that needs the unthemed look
// belongs above the two that apply the theme.
class TestPreviewPane : public QObject {
    Q_OBJECT

    int storeNumber = 0;
    // The number grows with each call, giving preview-test-1, preview-test-2 and so on, so no two
    // states of this run share a store name.
    std::unique_ptr<AppState> newState() {
        return std::make_unique<AppState>(
            contractKind(), DocumentStore(u"preview-test-"_s + QString::number(++storeNumber)), loadPdfFonts);
    }

private Q_SLOTS:
    // A page keeps 16 px free on either side: 500 - 2 * 16 = 468. At 1000 that would give 968, but
    // the page stops at 760 and is centred, with 120 px on either side.
    void layoutWidth_data() {
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("page");
        QTest::newRow("500") << 500 << 468;
        QTest::newRow("1000") << 1000 << 760;
    }
    void layoutWidth() {
        QFETCH(int, pane);
        QFETCH(int, page);
        ShownList shown(pane);
        PdfPageList& list = *shown.list;
        QCOMPARE(list.width(), pane);
        QCOMPARE(list.layoutWidth(), page);
        QCOMPARE(list.renderWidth(), page);
        // Must come before first(), which may not be called on an empty list.
        QVERIFY(!list.pages().isEmpty());
        QCOMPARE(list.pages().first().width(), page); // pixel ratio 1 here
        const QRectF box = list.pageBox(0);
        QCOMPARE(box.width(), double(page));
        QCOMPARE(box.left(), (pane - page) / 2.0);
        QCOMPARE(box.top(), 16.0);
        // A4 in points, about 1.4143. The tolerance leaves room for a page size that the PDF
        // states in rounded numbers.
        QVERIFY(qAbs(list.pageAspect() - 841.89 / 595.28) < 1e-3);
        QVERIFY(qAbs(box.height() - list.pageAspect() * page) < 1e-9);
        if (list.pages().size() > 1) {
            QCOMPARE(list.pageBox(1).top(), box.bottom() + 16);
        }
    }

    void smallResizeKeepsTheImages() {
        ShownList shown(500);
        PdfPageList& list = *shown.list;
        const QList<qint64> before = imageKeys(list);
        const int generation = list.renderGeneration();

        // The page goes from 468 to 478 px, about 2 % wider than its images, which is still too
        // little for a new pass.
        shown.window.resize(510, 900);
        QTRY_COMPARE(list.layoutWidth(), 478);
        // A pass is counted when it starts, inside the resize handling; none has.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list.renderGeneration(), generation);
        QCOMPARE(imageKeys(list), before);
        QCOMPARE(list.pageBox(0).width(), 478.0); // the old images, stretched

        // Created only now, so that the wait below sees the pass of the second resize alone.
        QSignalSpy replaced(&list, &PdfPageList::pagesReplaced);
        // 530 - 32 = 498 is 30 px, or about 6 %, wider than the 468 px images. The limit for
        // drawing again lies somewhere between this step and the 10 px one.
        shown.window.resize(530, 900);
        QVERIFY(replaced.wait(30000));
        QCOMPARE(list.renderGeneration(), generation + 1);
        QCOMPARE(list.renderWidth(), 498);
        QCOMPARE(list.pages().first().width(), 498);
    }

    // Each row has a different ground for refusal. The last is a readable file with too many
    // pages, and the one before it is the sample with six bytes in front of its header.
    void refusedPdfKeepsTheShownPages_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("password") << testpdfs::encryptedPdf();
        QTest::newRow("damaged") << testpdfs::damagedPdf();
        QTest::newRow("over 64 MiB") << testpdfs::oversizedPdf();
        QTest::newRow("not %PDF-") << QByteArray("<html>") + testpdfs::samplePdf();
        QTest::newRow("61 pages") << testpdfs::writtenPdf(61);
    }
    void refusedPdfKeepsTheShownPages() {
        QFETCH(QByteArray, bytes);
        // qpdf() returns an empty array when its program cannot run or writes no file. Without
        // this check the password row would go on without testing a password.
        QVERIFY(!bytes.isEmpty());
        ShownList shown(600);
        PdfPageList& list = *shown.list;
        const QList<qint64> before = imageKeys(list);
        const double aspect = list.pageAspect();
        QSignalSpy replaced(&list, &PdfPageList::pagesReplaced);
        QSignalSpy ended(&list, &PdfPageList::renderPassEnded);
        list.setPdf(bytes);
        // The end may be signalled inside setPdf() or later. wait() ignores what came before it,
        // so the count is looked at first.
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        // The signal's argument tells whether the pass put new pages on show.
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(imageKeys(list), before);
        QCOMPARE(list.pageAspect(), aspect);
    }

    // The files have 1, 4 and 2 pages, so the page count alone tells whose pages are on show.
    void onlyTheNewestPassIsShown() {
        ShownList shown(400, testpdfs::writtenPdf(1));
        PdfPageList& list = *shown.list;
        QSignalSpy replaced(&list, &PdfPageList::pagesReplaced);
        QSignalSpy ended(&list, &PdfPageList::renderPassEnded);
        const int before = list.renderGeneration();
        // Both calls are made without returning to the event loop, so the second file arrives
        // before the first one's pages can be taken over.
        list.setPdf(testpdfs::writtenPdf(4));
        list.setPdf(testpdfs::writtenPdf(2));
        // Every pass started ends once, so the list is settled when the ended passes catch up with the
        // started ones.
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == list.renderGeneration() - before, 30000);
        QCOMPARE(list.renderGeneration(), before + 2);
        // The overtaken pass still reports its end, with false, and does so before the newer one.
        // Only the newer pass replaces the pages.
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(ended.last().first().toBool(), true);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(list.pages().size(), 2);

        // The same bytes object again is not new bytes.
        const int generation = list.renderGeneration();
        // pdf() shares its data with the bytes the list holds, and this sharing is what the list
        // goes by. The deep copy further down has equal content but its own data, and starts a
        // pass at once.
        list.setPdf(list.pdf());
        QCOMPARE(list.renderGeneration(), generation);
        // Equal content in a new object is.
        list.setPdf(QByteArray(list.pdf().constData(), list.pdf().size()));
        QCOMPARE(list.renderGeneration(), generation + 1);
    }

    void listGoneBeforeItsPassEnds() {
        {
            // The inner scope destroys the window and its list right after a 30-page pass was
            // started, without running the event loop in between.
            ShownList shown(600);
            shown.list->setPdf(testpdfs::writtenPdf(30));
        }
        // The pass stops at its next page and its end reaches nobody.
        QVERIFY(waitForRenderPasses(30000));
        // Delivers whatever the pass left in the event queue, so that a late call into the
        // destroyed list would show up here. The new list then proves that rendering still works.
        QCoreApplication::sendPostedEvents();
        ShownList next(600, testpdfs::writtenPdf(1));
        QCOMPARE(next.list->pages().size(), 1);
    }

    // Paging down through a long agreement: every page in view shows its own full-size image once it has
    // been drawn (not the thumbnail it had before), and only the pages near the view are held at full
    // size, so memory does not grow with the pages passed.
    void scrollingShowsEveryPageWhileHoldingFew() {
        // The same bytes go to the list and to a second document opened below, which supplies the
        // expected images independently of the list's own rendering.
        const QByteArray bytes = testpdfs::longContractPdf();
        ShownList shown(800, bytes);
        PdfPageList& list = *shown.list;
        QVERIFY(list.pageCount() > 30);
        auto document = openPdfForPreview(bytes, kPreviewMaxBytes);
        QVERIFY(document);
        QSet<int> seen;
        QScrollBar* bar = list.scrollBar();
        // Each round waits for the pages in view, compares them and then scrolls half a page step,
        // so successive views overlap and no page is skipped.
        for (;;) {
            QList<int> inView;
            for (int i = 0; i < list.pageCount(); ++i) {
                if (list.pageBox(i).intersects(QRectF(list.rect()))) {
                    inView.append(i);
                }
            }
            QVERIFY(!inView.isEmpty());
            // Full-size images arrive some time after a page comes into view, so the comparison
            // has to wait for all pages in view.
            QTRY_VERIFY_WITH_TIMEOUT(
                std::all_of(inView.begin(), inView.end(), [&](int i) { return list.isPageSharp(i); }), 30000);
            // Checked at every stop, because a limit tested only at the end would miss a peak
            // along the way.
            QVERIFY2(list.sharpPageCount() <= 8, qPrintable(QString::number(list.sharpPageCount())));
            const QImage screen = list.grab().toImage();
            for (int i : inView) {
                const QImage page = list.pages().at(i);
                const std::optional<QImage> expected =
                    renderPdfPage(*document, i, page.width(), page.height());
                QVERIFY(expected);
                // First the image the list holds is compared exactly. The loop below then checks
                // what was really painted, which could still be an old thumbnail.
                QCOMPARE(page, *expected);
                const QRectF box = list.pageBox(i);
                // The painted box against the page's own pixels: stretched by a fraction of a pixel at most,
                // so all but a few pixels at letter edges match (0.2 %); a stretched thumbnail is off at 3 %.
                int compared = 0;
                int off = 0;
                // Takes every second pixel in both directions, starting one pixel inside the box
                // and clipped to the part of the page that is on screen.
                for (int y = std::max(0, int(box.top()) + 1);
                     y < std::min(screen.height(), int(box.bottom())); y += 2) {
                    for (int x = int(box.left()) + 1; x < int(box.right()); x += 2) {
                        // Maps the centre of a screen pixel to the page image. With a 760 px box
                        // starting at 20 and an image 760 px wide, x = 21 gives (21.5 - 20) * 760
                        // / 760 = 1.5, so column 1.
                        const QRgb want =
                            expected->pixel(int((x + 0.5 - box.left()) * page.width() / box.width()),
                                            int((y + 0.5 - box.top()) * page.height() / box.height()));
                        const QRgb got = screen.pixel(x, y);
                        ++compared;
                        // Grey values may differ by up to 64 of 255 before a pixel counts as off,
                        // which lets slightly shifted letter edges pass.
                        off += qAbs(qGray(want) - qGray(got)) > 64 ? 1 : 0;
                    }
                }
                // The limit is 1 %, between the two rates named above. A page showing only a
                // sliver may yield no samples, and then there is nothing to judge.
                QVERIFY2(compared == 0 || off * 100 < compared,
                         qPrintable(u"page %1: %2 of %3 pixels off"_s.arg(i).arg(off).arg(compared)));
                seen.insert(i);
            }
            // Tested after the comparison, so the bottom position is checked too: setValue() stops
            // at the maximum, and one more round runs there before the loop ends.
            if (bar->value() >= bar->maximum()) {
                break;
            }
            bar->setValue(bar->value() + bar->pageStep() / 2);
        }
        QCOMPARE(seen.size(), list.pageCount());
        // The first pages, far behind, went back to their thumbnails.
        QVERIFY(!list.isPageSharp(0));
        // The page is 760 px wide because 800 - 32 = 768 is over the limit. A thumbnail has a
        // quarter of that width, 190 px.
        QCOMPARE(list.pages().at(0).width(), 760 / 4);
    }

    void paneFollowsTheState() {
        auto state = newState();
        PreviewPane pane(*state);
        pane.resize(700, 900);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QVERIFY(pane.preparingLabel()->isVisible());
        QCOMPARE(pane.preparingLabel()->text(), u"Preparing preview…"_s);
        // The page list exists only while the state has a PDF, so callers must expect null here.
        QCOMPARE(pane.pageList(), nullptr);
        QCOMPARE(pane.exportButton()->text(), u"Export PDF"_s);
        QVERIFY(pane.exportButton()->isEnabled());
        QVERIFY(!pane.problemNotice()->isVisible());

        StateAccess::setPreviewPdf(*state, testpdfs::samplePdf());
        StateAccess::setProblem(*state, u"Add Party B / client name."_s);
        StateAccess::setExporting(*state, true);
        state->notify();
        // The pane makes its list inside notify(), before the event loop runs again. The spy can
        // therefore be attached before the first pages arrive.
        QVERIFY(pane.pageList());
        QSignalSpy replaced(pane.pageList(), &PdfPageList::pagesReplaced);
        QVERIFY(replaced.wait(30000));
        QVERIFY(pane.pageList()->isVisible());
        QVERIFY(!pane.preparingLabel()->isVisible());
        // 700 - 2 * 16 = 668.
        QCOMPARE(pane.pageList()->layoutWidth(), 668);
        QVERIFY(!pane.exportButton()->isEnabled());
        QVERIFY(pane.problemNotice()->isVisible());
        QVERIFY(pane.problemNotice()->isError());
        QCOMPARE(pane.problemNotice()->text(), u"Add Party B / client name."_s);

        // A failed build: the pages go and the pane waits for the next one.
        StateAccess::setPreviewPdf(*state, std::nullopt);
        StateAccess::setProblem(*state, std::nullopt);
        StateAccess::setExporting(*state, false);
        state->notify();
        // The list is gone as soon as notify() returns, with no wait needed.
        QCOMPARE(pane.pageList(), nullptr);
        QVERIFY(pane.preparingLabel()->isVisible());
        QVERIFY(pane.exportButton()->isEnabled());
        QVERIFY(!pane.problemNotice()->isVisible());
    }

    void twoEditsGiveOneBuild() {
        // Declared first, so it exists before the state and the pane and is destroyed after them.
        ManualClock clock;
        auto state = newState();
        StateAccess::contract(*state) = sampleContract();
        PreviewPane pane(*state);
        pane.resize(700, 900);
        pane.show();
        QVERIFY(finishedSoon(state->refreshPreview()));
        QVERIFY(pane.pageList());
        // The first build's pages must be on show before the generation is read, or that pass
        // could be mistaken for the edits' own.
        QVERIFY(QTest::qWaitFor([&] { return !pane.pageList()->pages().isEmpty(); }, 30000));
        const int generation = pane.pageList()->renderGeneration();

        int builds = 0;
        QByteArray shown = *state->previewPdf();
        std::chrono::milliseconds lastEdit{0};
        qint64 buildAfter = -1;
        // Runs on the state's notifications, many of which may carry the same PDF. Comparing
        // shared data instead of content counts each build once, even if two builds gave equal
        // bytes.
        AppStateListener counter(*state, [&] {
            if (state->previewPdf() && !state->previewPdf()->isSharedWith(shown)) {
                shown = *state->previewPdf();
                ++builds;
                buildAfter = (clock.now() - lastEdit).count();
            }
        });
        QSignalSpy ended(pane.pageList(), &PdfPageList::renderPassEnded);
        state->edit([&](ContractRecord& draft) { draft.agreementTitle = u"First edit"_s; });
        // The second edit comes once the first one's pause is well under way.
        clock.advance(100ms);
        // 100 ms into a 400 ms pause should leave about 300, and 350 allows some slack. If nothing
        // is scheduled this check passes, so that the next one can fail with its clearer message.
        QVERIFY(!state->previewScheduled() || state->previewDueIn() < 350ms);
        QVERIFY2(state->previewScheduled(), "the first edit's pause ended before the second edit");
        const std::chrono::milliseconds leftOfFirstPause = state->previewDueIn();
        state->edit([&](ContractRecord& draft) { draft.agreementTitle = u"Second edit"_s; });
        lastEdit = clock.now();
        // The second edit starts the pause again.
        QVERIFY(state->previewDueIn() > leftOfFirstPause);
        // By now 499 ms have passed since the first edit, so a pause that had not been restarted
        // would have ended at 400 and counted a build. The last millisecond completes the second
        // edit's 400.
        clock.advance(399ms);
        QCOMPARE(builds, 0);
        clock.advance(1ms);
        // The manual clock only ends the pause. The build itself takes real time, so this waits
        // for it.
        QVERIFY(QTest::qWaitFor([&] { return builds > 0; }, 30000));
        // Settled: no pause is pending, so no further build can start.
        QVERIFY(!state->previewScheduled() && !state->saveScheduled());
        QCOMPARE(builds, 1);
        // The build follows the pause after the second edit, not the first edit's.
        QVERIFY2(buildAfter >= 380, qPrintable(QString::number(buildAfter)));
        QVERIFY(
            QTest::qWaitFor([&] { return pane.pageList()->renderGeneration() == generation + 1; }, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 30000);
        // Asked again after the pass has ended, to catch a second pass started in the meantime.
        QCOMPARE(pane.pageList()->renderGeneration(), generation + 1);
    }

    void previewPageKeepsTheEditorWhereItWas() {
        // Would turn the title into German if the page looked it up, so the English title below
        // proves that it does not.
        setTextLookup([](const QString& english, const TextParams&) {
            return english == u"Preview"_s ? u"Vorschau"_s : english;
        });
        auto state = newState();
        auto* editor = new QScrollArea;
        auto* content = new QWidget;
        // Far taller than the 800 px stack, so that 1234 is a position the scroll bar can reach
        // and does not clamp.
        content->setMinimumSize(400, 3000);
        editor->setWidget(content);
        PreviewPageStack stack(*state, editor);
        stack.resize(600, 800);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        editor->verticalScrollBar()->setValue(1234);

        stack.openPreview();
        QVERIFY(stack.isPreviewOpen());
        // A QPointer turns null when its object is deleted, so the end of the page can be observed
        // without a dangling pointer.
        QPointer<PreviewPage> page = stack.previewPage();
        QCOMPARE(stack.currentWidget(), page.data());
        QCOMPARE(page->title()->text(), u"Preview"_s); // never looked up
        QVERIFY(page->pane()->isVisible());
        QVERIFY(!editor->isVisible());

        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QCOMPARE(stack.currentWidget(), editor);
        QVERIFY(!stack.isPreviewOpen());
        // The page may be deleted only after the click has been handled, hence the wait instead of
        // a direct check.
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }));
        QCOMPARE(editor->verticalScrollBar()->value(), 1234);
        // The lookup is not tied to this test's objects, so it is cleared for the tests that
        // follow.
        setTextLookup({});
    }

    // Last: it installs the application theme. Writes the picture when COVENLY_SCREENSHOT_DIR is set.
    // Reached with Tab, the list shows a ring around the pages; clicked, it shows none.
    void listShowsItsFocusFromTheKeyboard() {
        registerInterfaceFonts();
        applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), false);
        ShownList shown(600);
        // A second place for the focus, outside the layout so that the list keeps its size and the
        // images stay comparable.
        auto* before = new QPushButton(u"Before"_s, &shown.window);
        before->move(0, 0);
        before->show();
        QWidget::setTabOrder(before, shown.list);
        // Widgets get keyboard focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        before->setFocus();
        const QImage unfocused = testing::drawnImage(shown.list);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shown.list);
        const QImage ringed = testing::drawnImage(shown.list);
        QVERIFY(testing::changedPixels(unfocused, ringed) >= testing::kVisibleFocusPixels);
        // The ring is in the primary colour, along the edge.
        QCOMPARE(ringed.pixelColor(ringed.width() / 2, 1).rgb(), currentThemeColors().primary.rgb());

        // Takes the focus away again, so that the click really gives it to the list and does not
        // find it there already.
        before->setFocus();
        QTest::mouseClick(shown.list, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(QApplication::focusWidget(), shown.list);
        // The list has the focus but looks exactly as it did without it, because the ring depends
        // on how the focus came.
        QCOMPARE(testing::changedPixels(unfocused, testing::drawnImage(shown.list)), 0);
    }

    void looksLikePaperOnTheSurface() {
        registerInterfaceFonts();
        applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), false);
        auto state = newState();
        StateAccess::contract(*state) = sampleContract();
        StateAccess::setProblem(*state, u"Add Party B / client name."_s);
        PreviewPane pane(*state);
        pane.resize(720, 900);
        pane.show();
        // The finished build only supplies the PDF. Its pages are drawn afterwards, which the next
        // wait covers.
        QVERIFY(finishedSoon(state->refreshPreview()));
        QVERIFY(
            QTest::qWaitFor([&] { return pane.pageList() && !pane.pageList()->pages().isEmpty(); }, 30000));
        // grab() paints at once.
        const QImage shot = pane.grab().toImage();
        const QString folder = qEnvironmentVariable("COVENLY_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QVERIFY(shot.save(folder + u"/preview-pane.png"_s));
        }
        PdfPageList* list = pane.pageList();
        // pageBox() counts from the list's corner and the picture from the pane's, so the box is
        // moved by the list's position before pixels are read.
        const QPoint origin = list->mapTo(&pane, QPoint(0, 0));
        const QRectF box = list->pageBox(0).translated(origin);
        const QColor surface = currentThemeColors().surfaceContainerHigh;
        // In the page area's corner: the surface. On the page's margin: white paper. Just beside it: the
        // shadow.
        QCOMPARE(shot.pixelColor(origin + QPoint(1, 1)).rgb(), surface.rgb());
        QCOMPARE(shot.pixelColor(int(box.left()) + 3, int(box.center().y())).rgb(), qRgb(255, 255, 255));
        const QColor shadow = shot.pixelColor(int(box.left()) - 2, int(box.center().y()));
        // The shadow has to be darker than the surface, but by less than 40 of 255 steps, so that
        // it stays soft.
        QVERIFY(shadow.lightness() < surface.lightness());
        QVERIFY(surface.lightness() - shadow.lightness() < 40);

        // Scrolls so that the end of the first page lies near the middle of the view. A 688 px
        // page is about 973 high: its end at 16 + 973, scrolled by 523, lands at about 466 of the
        // pane's 900.
        if (!folder.isEmpty()) {
            // Where one page ends and the next begins.
            list->scrollBar()->setValue(int(list->pageBox(0).height()) - 450);
            QVERIFY(pane.grab().toImage().save(folder + u"/preview-pane-scrolled.png"_s));
        }
    }

private:
    static bool finishedSoon(const QFuture<void>& future) { return testing::settle(future, 30000); }
};

} // namespace covenly

// Makes a full QApplication, which the widgets and the casts for applyTheme() need. The guiless
// variant would not do.
QTEST_MAIN(covenly::TestPreviewPane)
#include "tst_preview_pane.moc"
