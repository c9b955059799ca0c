/*
 * Runs a real ActionArea against a real AppState and reads its buttons, problem notice, progress
 * bar and footer back. A test fills the state with the sample contract, then changes it through
 * StateAccess or by clicking a button, and the area has to follow. The export tests install a
 * FakeFileDialogs that holds its answer, so the flow stops at the save dialog until the test
 * answers it. The last test puts the area at the end of a long scrolling form and watches focus
 * and scroll position through both exports.
 */
#include "FakeFileDialogs.h"

#include "editor/ActionArea.h"
#include "model/SampleContract.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "text/UiText.h"
#include "widgets/NoticeBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace covenly {

class TestActionArea : public QObject {
    Q_OBJECT

    int storeNumber = 0;
    std::unique_ptr<AppState> newState() {
        // The growing number gives each state a store name of its own within this run.
        auto state = std::make_unique<AppState>(
            contractKind(), DocumentStore(u"action-test-"_s + QString::number(++storeNumber)), loadPdfFonts);
        StateAccess::contract(*state) = sampleContract();
        return state;
    }

private Q_SLOTS:
    void layouts() {
        // The marks show which texts went through the lookup: "Preview" comes back as «Preview»,
        // while a text that bypasses it stays bare.
        setTextLookup([](const QString& english, const TextParams&) { return u"«"_s + english + u"»"_s; });
        auto state = newState();
        ActionArea narrow(*state, true);
        ActionArea wide(*state, false);
        QVERIFY(narrow.previewButton());
        QCOMPARE(narrow.previewButton()->text(), u"«Preview»"_s);
        // The wide layout has no preview button at all, so the accessor returns null and a caller
        // has to check for that.
        QCOMPARE(wide.previewButton(), nullptr);
        // The export labels are never looked up; the footer is.
        QCOMPARE(narrow.exportContractButton()->text(), u"Export contract PDF"_s);
        QCOMPARE(narrow.exportReviewLogButton()->text(), u"Export review log"_s);
        QCOMPARE(narrow.footer()->text(), u"«Contracts are made on this device and never uploaded.»"_s);
        QVERIFY(narrow.footer()->alignment() & Qt::AlignHCenter);
        QVERIFY(!narrow.exportContractButton()->icon().isNull());
        QVERIFY(!narrow.exportReviewLogButton()->icon().isNull());
        QVERIFY(!narrow.previewButton()->icon().isNull());
        setTextLookup({});
    }

    void noticeAndProgressFollowTheState() {
        auto state = newState();
        ActionArea area(*state, true);
        // isVisible() is false for a child of a window that is not shown. Without this call the
        // checks for hidden widgets would prove nothing and those for visible ones would fail.
        area.show();
        QVERIFY(!area.problemNotice()->isVisible());
        QVERIFY(!area.progressBar()->isVisible());

        StateAccess::setProblem(*state, u"Maximum 60 feedback items."_s);
        StateAccess::setExporting(*state, true);
        state->notify();
        // No event loop runs between notify() and this check, so the area has to update its
        // widgets synchronously.
        QVERIFY(area.problemNotice()->isVisible());
        QCOMPARE(area.problemNotice()->text(), u"Maximum 60 feedback items."_s);
        QVERIFY(area.progressBar()->isVisible());
        QCOMPARE(area.progressBar()->maximum(), 0); // indeterminate
    }

    void exportDisablesBothExportsButNotPreview() {
        FakeFileDialogs fake;
        fake.holdAnswer = true;
        InstalledFileDialogs installed(fake);
        auto state = newState();
        ActionArea area(*state, true);
        area.resize(400, 400);
        area.show();
        QSignalSpy previewRequests(&area, &ActionArea::previewRequested);

        QTest::mouseClick(area.exportContractButton(), Qt::LeftButton);
        // Read straight after the click: the flag is set inside the click's handler, before any of
        // the building is waited for.
        QVERIFY(state->exporting());
        QVERIFY(!area.exportContractButton()->isEnabled());
        QVERIFY(!area.exportReviewLogButton()->isEnabled());
        QVERIFY(area.progressBar()->isVisible());
        QVERIFY(area.previewButton()->isEnabled());
        QTest::mouseClick(area.previewButton(), Qt::LeftButton);
        QCOMPARE(previewRequests.count(), 1);
        // A second press while building starts nothing.
        QTest::mouseClick(area.exportReviewLogButton(), Qt::LeftButton);

        // The save dialog opens with everything enabled again.
        QVERIFY(QTest::qWaitFor([&] { return !fake.calls.isEmpty(); }, 30000));
        // exporting() covers the building, not the time the user spends in the dialog, which is
        // still unanswered here.
        QVERIFY(!state->exporting());
        QVERIFY(area.exportContractButton()->isEnabled());
        QVERIFY(area.exportReviewLogButton()->isEnabled());
        QVERIFY(!area.progressBar()->isVisible());
        fake.answer(std::nullopt);
        // The cancel reaches the export through the event queue; it asks nothing further.
        QCoreApplication::processEvents();
        // Still one call, so the press on the disabled review log button was not queued for later
        // either.
        QCOMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls[0].options.fileName, std::optional(u"CTR-2026-018.pdf"_s));

        QTest::mouseClick(area.exportReviewLogButton(), Qt::LeftButton);
        // The first call is still in the list, so the second dialog is recognised by the count
        // reaching 2.
        QVERIFY(QTest::qWaitFor([&] { return fake.calls.size() == 2; }, 30000));
        QCOMPARE(fake.calls[1].options.fileName, std::optional(u"CTR-2026-018-review-log.pdf"_s));
        fake.answer(std::nullopt);
    }

    // The pressed export button is disabled while the export builds. The focus must not wander off to
    // the first field of the form: that would scroll the form to the top and select the field's text,
    // so that the next keystroke replaces it.
    void exportKeepsTheFormWhereItWas() {
        FakeFileDialogs fake;
        fake.holdAnswer = true;
        InstalledFileDialogs installed(fake);
        auto state = newState();
        QScrollArea scroll; // as the editor form: the fields take the focus, the scroll area does not
        scroll.setFocusPolicy(Qt::NoFocus);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* title = new QLineEdit(u"Website Design"_s, column);
        layout->addWidget(title);
        // Far taller than the 400 pixels of the window, so the title field is out of view when the
        // form is scrolled to its end.
        layout->addSpacing(1500);
        auto* area = new ActionArea(*state, true, column);
        layout->addWidget(area);
        // The scroll area takes ownership of the column and all in it. Being declared after the
        // state, it is destroyed first, while the state the area refers to still exists.
        scroll.setWidget(column);
        scroll.setWidgetResizable(true);
        scroll.resize(400, 400);
        scroll.show();
        // hasFocus() is true only in the active window, so the focus checks need the window to be
        // active first.
        QVERIFY(QTest::qWaitForWindowActive(&scroll));
        scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
        const int scrolled = scroll.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        for (QPushButton* button : {area->exportContractButton(), area->exportReviewLogButton()}) {
            // Gives the button the focus explicitly, so that it certainly holds it at the moment
            // the export disables it.
            button->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(state->exporting());
            QVERIFY(!title->hasFocus());
            QCOMPARE(title->selectedText(), QString());
            QCOMPARE(scroll.verticalScrollBar()->value(), scrolled);
            // Back with the button once the save dialog opens.
            QVERIFY(QTest::qWaitFor([&] { return !fake.calls.isEmpty(); }, 30000));
            QVERIFY(button->hasFocus());
            fake.answer(std::nullopt);
            // Emptied for the next button, whose wait for a dialog would otherwise be satisfied by
            // this call.
            fake.calls.clear();
            QCOMPARE(scroll.verticalScrollBar()->value(), scrolled);
        }
    }
};

} // namespace covenly

QTEST_MAIN(covenly::TestActionArea)
#include "tst_action_area.moc"
