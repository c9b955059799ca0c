#include "EditorTestSupport.h"

#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "header/HeaderBar.h"
#include "model/SampleContract.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewPane.h"
#include "support/VisibleFocus.h"
#include "widgets/Buttons.h"
#include "widgets/OutlinedTextField.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace covenly::testing;
using namespace Qt::StringLiterals;

namespace {

// The control a Tab stop stands for: a text field for its inner editor.
QWidget* controlOf(QWidget* stop) {
    auto* field = qobject_cast<OutlinedTextField*>(stop->parentWidget());
    return field && field->editor() == stop ? field : stop;
}

QString nameOf(QWidget* w) {
    const QString name = w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
    return name + u" ("_s + QString::fromLatin1(w->metaObject()->className()) + u')';
}

// Runs what the event loop holds: the layouts a change asked for and the scrolling that follows them.
void runPending() {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
    }
}

// Why `control` cannot be seen where it is, or nothing: it must lie inside the window and inside the
// view of every scroll area around it.
QString outOfView(QWidget* control) {
    const QRect box(control->mapTo(control->window(), QPoint()), control->size());
    if (!control->window()->rect().contains(box)) {
        return u"outside the window"_s;
    }
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(control)) {
            continue;
        }
        const QRect inArea(control->mapTo(area->viewport(), QPoint()), control->size());
        // A control taller than the view shows its top part.
        const QRect needed = inArea.height() > area->viewport()->height()
                                 ? QRect(inArea.topLeft(), QSize(inArea.width(), 1))
                                 : inArea;
        if (!area->viewport()->rect().contains(needed)) {
            return u"at %1..%2 of a view %3 high"_s.arg(inArea.top())
                .arg(inArea.bottom())
                .arg(area->viewport()->height());
        }
    }
    return {};
}

struct Screen {
    explicit Screen(int width) {
        state.replaceContract(sampleContract(), std::nullopt);
        screen = std::make_unique<EditorScreen>(state);
        screen->resize(width, 800);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The preview's pages join the Tab order when they first show.
        clock.advance(std::chrono::milliseconds(AppState::kPreviewPauseMs));
        if (screen->previewPane()) {
            QTRY_VERIFY_WITH_TIMEOUT(screen->previewPane()->pageList(), 30000);
            QTRY_VERIFY(screen->previewPane()->pageList()->isVisible());
        }
    }
    ~Screen() { screen.reset(); }
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorScreen> screen;
};

} // namespace

class TstFocusWalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    void cleanup() { clearStore(); }

    void everyTabStopShowsItsFocusInView_data();
    void everyTabStopShowsItsFocusInView();
};

void TstFocusWalk::everyTabStopShowsItsFocusInView_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("form and preview") << 1280;
    QTest::newRow("form alone") << 900;
}

void TstFocusWalk::everyTabStopShowsItsFocusInView() {
    QFETCH(int, width);
    Screen s(width);
    EditorForm* form = s.screen->form();
    // The header's first control: help, which the narrow header keeps in its "More" menu.
    HeaderBar* header = s.screen->header();
    QWidget* first = header->helpButton()->isVisible() ? header->helpButton() : header->moreButton();
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);

    // Once round to learn the order, then again picturing each control just before Tab reaches it and
    // just after.
    QList<QWidget*> order{first};
    for (QTest::keyClick(first, Qt::Key_Tab); QApplication::focusWidget() != first && order.size() < 300;
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab)) {
        order << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), first);
    QVERIFY2(order.size() > 30, qPrintable(u"only %1 Tab stops"_s.arg(order.size())));
    // Scrolled to the end, as after the exports: Tab from the header must bring the form's first control
    // back into view.
    form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
    runPending();

    QStringList faults;
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QWidget* next = order.at(i % order.size());
        const QImage before = drawnImage(controlOf(next));
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        runPending();
        QVERIFY2(QApplication::focusWidget() == next,
                 qPrintable(u"Tab from "_s + nameOf(from) + u" went to "_s +
                            nameOf(controlOf(QApplication::focusWidget())) + u", not "_s +
                            nameOf(controlOf(next))));
        QWidget* control = controlOf(next);
        const int changed = changedPixels(before, drawnImage(control));
        if (changed < kVisibleFocusPixels) {
            faults << nameOf(control) + u": focus changes %1 pixels"_s.arg(changed);
        }
        if (const QString why = outOfView(control); !why.isEmpty()) {
            faults << nameOf(control) + u": "_s + why;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
}

QTEST_MAIN(TstFocusWalk)
#include "tst_focus_walk.moc"
