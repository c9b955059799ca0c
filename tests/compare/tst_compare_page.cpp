#include "CompareFixture.h"
#include "editor/EditorTestSupport.h"
#include "support/VisibleFocus.h"

#include "compare/ComparePage.h"
#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/PreviewPage.h"
#include "editor/VersionsCard.h"
#include "l10n/CatalogueText.h"
#include "model/RecordComparison.h"
#include "model/VersionRecord.h"
#include "text/UiText.h"
#include "widgets/OutlinedDropDown.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::editortest;

class TstComparePage : public QObject {
    Q_OBJECT

    // The editor home on a draft with one saved version, shown wide enough for the preview beside it.
    static std::unique_ptr<QWidget> shownHomeWithVersion(AppState& state) {
        state.editStructure([&](ContractRecord& draft) { draft = draftWithVersion(); });
        std::unique_ptr<QWidget> home(createEditorHome(state, nullptr));
        home->resize(900, 720);
        home->show();
        return home;
    }

private Q_SLOTS:
    void initTestCase() {
        prepare();
        clearStore();
    }

    void opensFromAVersionRowAndReadsTheSummary() {
        ManualClock clock; // the state's pauses wait for the test
        AppState state;
        const std::unique_ptr<QWidget> home = shownHomeWithVersion(state);
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
        auto* stack = qobject_cast<PreviewPageStack*>(home.get());
        auto* editor = qobject_cast<EditorScreen*>(stack->editor());
        QWidget* rows = editor->form()->versionsCard()->versionRows();
        auto* compare = find<QPushButton>(rows, u"compareVersion"_s);
        QVERIFY(compare);
        QCOMPARE(compare->text(), u"Compare"_s);
        QCOMPARE(compare->accessibleDescription(), u"Version 1"_s);
        compare->click();

        ComparePage* page = stack->comparePage();
        QVERIFY(page);
        QCOMPARE(stack->currentWidget(), page);
        QCOMPARE(page->summary()->text(), u"1 section changed, 1 section added; 1 field changed"_s);
        QCOMPARE(page->fromChoice()->currentText(), u"Version 1"_s);
        QCOMPARE(page->toChoice()->currentText(), u"Working draft"_s);

        // Each change is one item for the keyboard and the screen reader; its marks are both a colour and a
        // line through or under the words.
        QStringList names;
        QString described;
        for (QWidget* item : page->changeList()->findChildren<QWidget*>(u"compareItem"_s)) {
            QVERIFY(item->focusPolicy() & Qt::TabFocus);
            names << item->accessibleName();
            described += item->accessibleDescription() + u'\n';
        }
        QCOMPARE(names, (QStringList{u"Changed: Party B (client) \u00b7 Email"_s,
                                     u"Changed: 1. Services & Scope"_s, u"Added: 8. inserted: Hosting"_s}));
        QVERIFY2(described.contains(u"Payment is due within deleted: thirty inserted: forty-five days"_s),
                 qPrintable(described));
        QString html;
        for (QLabel* label : page->changeList()->findChildren<QLabel*>(u"changeText"_s))
            html += label->text();
        QVERIFY(html.contains(u"text-decoration:line-through;\">thirty"_s));
        QVERIFY(html.contains(u"text-decoration:underline;\">forty-five"_s));

        // Tab from the back button reaches the changes.
        QCOMPARE(QApplication::focusWidget(), page->backButton());
        QWidget* reached = nullptr;
        for (int i = 0; i < 12 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget()->objectName() == u"compareItem"_s)
                reached = QApplication::focusWidget();
        }
        QVERIFY(reached);

        // A notification that leaves both sides as they are (a saved draft, a new preview) keeps the list.
        QPointer<QWidget> kept = reached;
        state.notify();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QCOMPARE(QApplication::focusWidget(), kept.data());

        // The draft against itself is the same.
        page->fromChoice()->setCurrentIndex(0);
        Q_EMIT page->fromChoice()->activated(0);
        QCOMPARE(page->summary()->text(), u"No differences."_s);
        QVERIFY(page->changeList()->findChildren<QWidget*>(u"compareItem"_s).size() <=
                3); // old ones deleted later
        QTRY_COMPARE(page->changeList()->findChildren<QWidget*>(u"compareItem"_s).size(), 0);

        // Escape goes back to the editor, which is as it was.
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!stack->comparePage());
        QCOMPARE(stack->currentWidget(), editor);
    }

    // Each Tab stop of the page draws itself differently while it has the keyboard's focus, and its change
    // heading keeps one line while the row has room for it.
    void everyTabStopShowsItsFocus() {
        ManualClock clock; // the state's pauses wait for the test
        AppState state;
        const std::unique_ptr<QWidget> home = shownHomeWithVersion(state);
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
        auto* stack = qobject_cast<PreviewPageStack*>(home.get());
        auto* editor = qobject_cast<EditorScreen*>(stack->editor());
        find<QPushButton>(editor->form()->versionsCard()->versionRows(), u"compareVersion"_s)->click();
        ComparePage* page = stack->comparePage();
        QVERIFY(page);
        QTRY_COMPARE(QApplication::focusWidget(), page->backButton());

        const auto* title = page->changeList()->findChild<QLabel*>(u"changeTitle"_s);
        QVERIFY(title);
        QCOMPARE(title->text(), u"Party B (client) \u00b7 Email"_s);
        QCOMPARE(title->height(), title->heightForWidth(10000));

        // From the back button, which took the focus without a key, round the page.
        QList<QWidget*> stops;
        const QStringList unseen = testing::stopsWithoutVisibleFocus(&stops);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(u", "_s)));
        QVERIFY(stops.contains(page->backButton()));
        QVERIFY(stops.contains(page->summary()));
        QVERIFY(stops.size() >= 7); // back, export, from, to, summary, three changes
    }

    void summaryInTheInterfaceLanguageWhileTheDocumentsStayEnglish() {
        QFile file(u":/assets/l10n/de.json"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto catalogue = std::make_shared<const Catalogue>(parseCatalogue(file.readAll()));
        setTextLookup([catalogue](const QString& english, const TextParams& params) {
            return translateText(*catalogue, english, params);
        });
        const auto english = qScopeGuard([] { setTextLookup({}); });

        AppState state;
        StateAccess::contract(state) = draftWithVersion();
        StateAccess::contract(state).clauses.append(
            {u"Support"_s, u"Questions are answered within a day."_s});
        // One of a kind and several of a kind take different phrases.
        ComparePage page(state, 0);
        QCOMPARE(page.summary()->text(),
                 u"1 Abschnitt geändert, 2 Abschnitte hinzugefügt; 1 Feld geändert"_s);
        // The changes document and the command line print the same comparison in English.
        const ContractRecord& draft = state.contract();
        QCOMPARE(changeSummaryEnglish(compareRecords(versionRecord(draft, draft.versions[0]), draft)),
                 u"1 section changed, 2 sections added; 1 field changed"_s);
        QCOMPARE(changeSummary(compareRecords(draft, draft), uiText), u"Keine Unterschiede."_s);
        QCOMPARE(changeSummaryEnglish(compareRecords(draft, draft)), u"No differences."_s);
    }
};

QTEST_MAIN(TstComparePage)
#include "tst_compare_page.moc"
