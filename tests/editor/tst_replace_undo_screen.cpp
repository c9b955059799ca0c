/*
 * Checks that replacing an edited draft with a new contract can be undone, both by the button in
 * the message and by Ctrl+Z. Each test puts a shown and active editor screen over its own state,
 * types a title, triggers the replacement, then compares the state's contract with the field and
 * the message. Steps that finish through the event loop are awaited with the QTRY macros.
 */
#include "EditorTestSupport.h"

#include "editor/EditorScreen.h"
#include "header/HeaderBar.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/Snackbar.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

const QString kNewMessage = u"New contract ready. Business details were kept."_s;

struct ScreenFixture {
    ScreenFixture() {
        clearStore();
        screen = std::make_unique<EditorScreen>(state);
        screen->resize(1280, 720);
        screen->show();
        screen->activateWindow();
        // Key clicks and focus changes depend on an active window, so the tests wait for
        // activation and not just for exposure.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    ~ScreenFixture() { screen.reset(); }
    // Looks the field up afresh on each call, so no pointer is held across a replaced draft; null
    // when the field is not there.
    QLineEdit* title() const {
        auto* field = find<OutlinedTextField>(screen.get(), ident(u"Agreement title"_s, state));
        return field ? field->lineEdit() : nullptr;
    }
    QAbstractButton* headerButton(const QString& text) const {
        for (QAbstractButton* button : screen->header()->actionButtons()) {
            // Icon buttons carry their label as their accessible name (the tooltip adds the keys).
            if (button->text() == text || button->accessibleName() == text) {
                return button;
            }
        }
        return nullptr;
    }
    // Types into the title field: work that exists nowhere else.
    void typeTitle(const QString& text) const {
        QLineEdit* field = title();
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    ManualClock clock; // the state's pauses wait for the test
    // The screen is built on a reference to this state, so the state is declared first and
    // outlives it; the clock is declared before both.
    AppState state;
    std::unique_ptr<EditorScreen> screen;
};

} // namespace

class TstReplaceUndoScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    void undoButtonOfTheMessageRestoresTheDraft();
    void ctrlZOutsideTextFieldsUndoesTheReplace();
};

void TstReplaceUndoScreen::undoButtonOfTheMessageRestoresTheDraft() {
    ScreenFixture f;
    f.typeTitle(u"Website redesign"_s);
    QAbstractButton* newButton = f.headerButton(u"New"_s);
    QVERIFY(newButton);
    QTest::mouseClick(newButton, Qt::LeftButton);
    QCOMPARE(f.state.contract().agreementTitle, QString());

    Snackbar* offer = Snackbar::current(f.screen.get());
    QVERIFY(offer);
    QCOMPARE(offer->text(), kNewMessage);
    QCOMPARE(offer->actionButtons().size(), 1);
    QCOMPARE(offer->actionButtons().first()->text(), u"Undo"_s);
    QTest::mouseClick(offer->actionButtons().first(), Qt::LeftButton);

    QCOMPARE(f.state.contract().agreementTitle, u"Website redesign"_s);
    QTRY_VERIFY(f.title());
    QCOMPARE(f.title()->text(), u"Website redesign"_s);
    // The message says so, with nothing more to undo.
    Snackbar* said = Snackbar::current(f.screen.get());
    // The old pointer is only compared, not dereferenced, because the first message may already be
    // gone.
    QVERIFY(said && said != offer);
    QCOMPARE(said->text(), u"Draft restored."_s);
    QVERIFY(said->actionButtons().isEmpty());
    QTRY_COMPARE(f.state.statusMessage(), u"Draft saved on this device"_s);
}

void TstReplaceUndoScreen::ctrlZOutsideTextFieldsUndoesTheReplace() {
    ScreenFixture f;
    f.typeTitle(u"Kept title"_s);
    QTest::keyClick(f.title(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.state.statusMessage(), kNewMessage);
    QVERIFY(Snackbar::current(f.screen.get()));

    // In a text field Ctrl+Z is the field's own: it takes back what was typed there.
    QTRY_VERIFY(f.title());
    f.typeTitle(u"abc"_s);
    // The title was emptied by Ctrl+N, so the field holds just the new letters and not "Kept
    // titleabc".
    QCOMPARE(f.state.contract().agreementTitle, u"abc"_s);
    QTest::keyClick(f.title(), Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z removes all three letters. The title becoming empty, and not "Kept title", shows
    // that the replacement was not undone by this key press.
    QCOMPARE(f.title()->text(), QString());
    QCOMPARE(f.state.contract().agreementTitle, QString());
    Snackbar* offer = Snackbar::current(f.screen.get());
    QVERIFY(offer && offer->actionButtons().size() == 1);

    // Anywhere else it is the message's Undo.
    QAbstractButton* save = f.headerButton(u"Save"_s);
    // Moving focus to a button takes the line edit out of the key's path, so the same shortcut now
    // reaches the draft's undo.
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.state.contract().agreementTitle, u"Kept title"_s);
    QCOMPARE(Snackbar::current(f.screen.get())->text(), u"Draft restored."_s);
    QTRY_COMPARE(f.state.statusMessage(), u"Draft saved on this device"_s);
}

QTEST_MAIN(TstReplaceUndoScreen)
#include "tst_replace_undo_screen.moc"
