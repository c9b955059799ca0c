/*
 * Drives a real editor form with simulated keys, clicks and record edits, then checks both the
 * stored contract and what the widgets show. Each test builds a fixture that puts a record into
 * the state before the form is made over it. Most inputs are found by an object name that includes
 * the state's current revision. Typing leaves the revision alone, while a structural edit gives
 * the inputs new names, so they have to be looked up again afterwards. Saving waits on a clock
 * that the test moves by hand, which keeps the "Saving…" status steady enough to compare.
 */
#include "EditorTestSupport.h"

#include "editor/ActionArea.h"
#include "editor/AgreementCard.h"
#include "editor/EditorForm.h"
#include "editor/LogoControl.h"
#include "editor/PartyCards.h"
#include "editor/SaveNotice.h"
#include "editor/SectionsCard.h"
#include "editor/SignaturesCard.h"
#include "editor/StatusLine.h"
#include "model/Limits.h"
#include "state/SectionOperations.h"
#include "widgets/Buttons.h"
#include "widgets/Chip.h"
#include "widgets/DateField.h"
#include "widgets/NoticeBox.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// Numbers count from one while list positions count from zero: in sections(8), position 7 holds
// "Heading 8" and "Text 8".
QList<AgreementSection> sections(int count) {
    QList<AgreementSection> out;
    for (int i = 0; i < count; ++i) {
        out.append({u"Heading %1"_s.arg(i + 1), u"Text %1"_s.arg(i + 1)});
    }
    return out;
}

QStringList headings(const AppState& state) {
    QStringList out;
    for (const AgreementSection& s : state.contract().clauses) {
        out.append(s.title);
    }
    return out;
}

// A form in its own window over a real state whose store is the scratch folder.
struct FormFixture {
    explicit FormFixture(ContractRecord record = {}) {
        // The record goes in before the form is built, so the first set of inputs already shows it
        // and no notification is needed.
        StateAccess::contract(state) = std::move(record);
        form = std::make_unique<EditorForm>(state, true);
        form->resize(520, 720);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The form works on the state, so it has to go first. Members are destroyed in reverse order
    // of declaration, which then takes the state and last the clock.
    ~FormFixture() { form.reset(); }
    OutlinedTextField* text(const QString& field) {
        // The name is built from the revision at the time of the call. The result is null when no
        // visible input carries that name, so a test that changes the structure must call this
        // again.
        return find<OutlinedTextField>(form.get(), ident(field, state));
    }
    OutlinedTextField* rowText(const QString& prefix, int row) {
        return find<OutlinedTextField>(form.get(), rowIdent(prefix, state, row));
    }
    IconButton* rowButton(const QString& prefix, int row) {
        return find<IconButton>(form.get(), rowIdent(prefix, state, row));
    }
    DateField* date(const QString& label) { return find<DateField>(form.get(), ident(label, state)); }

    // Declared before the state so that it is in place when the state is constructed and outlives
    // it.
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorForm> form;
};

} // namespace

class TstEditorForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    // Runs after each test function and after each row of a data-driven one, so a draft saved by
    // one run is not there for the next.
    void cleanup() { clearStore(); }

    void formShowsTitleStatusDisclaimerAndCardsInOrder();
    void typingStoresEveryKeystrokeAndKeepsTheCaret();
    void newRevisionRebuildsInputsAndKeepsScrollPosition();
    void inputsHonourTheirLimits();
    void sectionLimitRefusesAndNextKeystrokeClearsTheNotice();
    void moveButtonsFollowThePosition_data();
    void moveButtonsFollowThePosition();
    void movingAndRemovingSections();
    void chipsAddTheirHeadingsEvenTwice();
    void unknownAgreementTypeShowsOtherAgreement();
    void endDatePicksAndClears();
    void overflowingStoredDateRunsOnIntoNextMonth();
    void wrappedLogoRowLeavesTheAddressWhole();
};

void TstEditorForm::formShowsTitleStatusDisclaimerAndCardsInOrder() {
    FormFixture f;
    QCOMPARE(f.form->title()->text(), u"Agreements, reviewed and ready to sign"_s);
    QCOMPARE(f.form->title()->font().weight(), 800);
    QCOMPARE(f.form->statusLine()->text(), u"Everything is saved on this device as you type."_s);
    QVERIFY(!f.form->disclaimer()->isError());
    QVERIFY(f.form->disclaimer()->text().startsWith(u"Covenly helps you write and track agreements."_s));

    // The notice about saving shows only while the state has one, as an error, under the status line.
    QVERIFY(f.form->saveNotice()->isHidden());
    StateAccess::setSaveNotice(f.state, u"Your latest changes could not be saved on this device."_s);
    // The form is expected to follow the notification at once: the checks below run without a turn
    // of the event loop.
    f.state.notify();
    QVERIFY(f.form->saveNotice()->isVisible());
    QVERIFY(f.form->saveNotice()->isError());
    QCOMPARE(f.form->saveNotice()->text(), *f.state.saveNotice());
    QVERIFY(f.form->statusLine()->y() < f.form->saveNotice()->y());
    StateAccess::setSaveNotice(f.state, std::nullopt);
    f.state.notify();
    QVERIFY(f.form->saveNotice()->isHidden());

    // Cards top to bottom, the action area last.
    const QList<QWidget*> order{f.form->agreementCard(), f.form->partyACard(),     f.form->partyBCard(),
                                f.form->sectionsCard(),  f.form->signaturesCard(), f.form->actionArea()};
    // Each card is compared with the one before it, so the number in a failure message is the
    // position of the lower card of the wrong pair.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QVERIFY2(order[i - 1]->y() < order[i]->y(), qPrintable(QString::number(i)));
    }

    // Every input of the first cards, with its identity.
    for (const QString& name :
         {u"Agreement title"_s, u"Contract number"_s, u"Jurisdiction (optional)"_s, u"a-name"_s, u"a-rep"_s,
          u"a-email"_s, u"a-address"_s, u"b-name"_s, u"b-rep"_s, u"b-email"_s, u"b-address"_s,
          u"Party A signatory"_s, u"Party A title"_s, u"Party B signatory"_s, u"Party B title"_s}) {
        // The lookup skips hidden widgets, so this proves that each input is visible in the form
        // as well as present.
        QVERIFY2(f.text(name), qPrintable(name));
    }
    QVERIFY(find<OutlinedDropDown>(f.form.get(), ident(u"type"_s, f.state)));
    QCOMPARE(f.text(u"a-address"_s)->minimumLines(), 3);
    QCOMPARE(f.text(u"b-name"_s)->label(), u"Name or company"_s);
    QCOMPARE(f.text(u"Jurisdiction (optional)"_s)->hint(), u"California, United States"_s);
}

void TstEditorForm::typingStoresEveryKeystrokeAndKeepsTheCaret() {
    FormFixture f;
    // The guarded pointer turns null if the input is destroyed, so the check on it further down
    // proves that typing did not replace the widget.
    QPointer<OutlinedTextField> title = f.text(u"Agreement title"_s);
    QVERIFY(title);
    QLineEdit* edit = title->lineEdit();
    edit->setFocus();
    const int revision = f.state.revision();
    QString typed;
    for (QChar c : u"Retainer"_s) {
        // The key is sent as a Latin-1 character, so the typed text must stay within that set.
        QTest::keyClick(edit, c.toLatin1());
        typed += c;
        QCOMPARE(f.state.contract().agreementTitle, typed);
        QCOMPARE(f.form->statusLine()->text(), u"Saving…"_s);
    }
    // A keystroke in the middle keeps the caret after it, in the same input.
    edit->setCursorPosition(3);
    // With the caret at 3, "Ret|ainer" becomes "RetX|ainer" and the caret stands at 4. Had the
    // form written the stored text back into the input, Qt would have put the caret at the end, at
    // 9.
    QTest::keyClick(edit, 'X');
    QCOMPARE(f.state.contract().agreementTitle, u"RetXainer"_s);
    QCOMPARE(edit->cursorPosition(), 4);
    QVERIFY(edit->hasFocus());
    // An unchanged revision means that the input's name still resolves, and the last check finds
    // the very same widget under it.
    QCOMPARE(f.state.revision(), revision);
    QVERIFY(title);
    QCOMPARE(f.text(u"Agreement title"_s), title.data());

    // The draft reaches the store once the typing pauses.
    f.clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
    QTRY_COMPARE_WITH_TIMEOUT(f.form->statusLine()->text(), u"Draft saved on this device"_s, 5000);
}

void TstEditorForm::newRevisionRebuildsInputsAndKeepsScrollPosition() {
    ContractRecord record;
    record.clauses = sections(8);
    FormFixture f(record);
    QScrollBar* bar = f.form->verticalScrollBar();
    // The layout needs turns of the event loop to reach its full height. The range must exceed 600
    // first, or the scroll bar would clamp the value set next.
    QTRY_VERIFY(bar->maximum() > 600);
    bar->setValue(600);

    // A new revision: every input takes the record's value under an identity of the new revision.
    const QString oldName = ident(u"a-name"_s, f.state);
    f.state.editStructure([&](ContractRecord& draft) {
        draft.partyAName = u"Brindle Studio"_s;
        draft.clauses[7].body = u"Replaced"_s;
    });
    // The old name holds the previous revision, so no visible input may answer to it any more.
    QVERIFY(!find<OutlinedTextField>(f.form.get(), oldName));
    QCOMPARE(f.text(u"a-name"_s)->text(), u"Brindle Studio"_s);
    QCOMPARE(f.rowText(u"cl-b"_s, 7)->text(), u"Replaced"_s);
    // The row number follows the revision: at revision 5, the body of the eighth section is named
    // "cl-b-5-7".
    QCOMPARE(f.rowText(u"cl-b"_s, 7)->objectName(), u"cl-b-%1-7"_s.arg(f.state.revision()));

    // Rows removed from the middle and added at the end: every row shows its section, and the row
    // past the new end goes on the next turn of the event loop.
    QPointer<OutlinedTextField> lastHeading = f.rowText(u"cl-t"_s, 7);
    f.state.editStructure([&](ContractRecord& draft) {
        // The second removal hits what moved up into position 1, so Headings 2 and 3 go and
        // Heading 4 lands there. Eight sections less two plus one leaves seven, with "Added" at
        // position 6.
        draft.clauses.removeAt(1);
        draft.clauses.removeAt(1);
        draft.clauses.append({u"Added"_s, u"New text"_s});
    });
    QCOMPARE(f.rowText(u"cl-t"_s, 1)->text(), u"Heading 4"_s);
    QCOMPARE(f.rowText(u"cl-t"_s, 6)->text(), u"Added"_s);
    QCOMPARE(f.rowText(u"cl-b"_s, 6)->text(), u"New text"_s);
    // The "down" button is off only for the new last row. Row 5 has a row below it and must have
    // its button on.
    QVERIFY(!f.rowButton(u"cl-down"_s, 6)->isEnabled());
    QVERIFY(f.rowButton(u"cl-down"_s, 5)->isEnabled());
    // The surplus row is out of sight at once, but its widget is destroyed later. The first check
    // needs no waiting and the second one does.
    QVERIFY(!f.rowText(u"cl-t"_s, 7));
    QTRY_VERIFY(!lastHeading);
    QCOMPARE(bar->value(), 600);
}

void TstEditorForm::inputsHonourTheirLimits() {
    FormFixture f;
    const QList<std::pair<QString, int>> limits{
        {u"Agreement title"_s, 160}, {u"Contract number"_s, 60}, {u"Jurisdiction (optional)"_s, 120},
        {u"a-name"_s, 120},          {u"a-address"_s, 300},      {u"b-email"_s, 120},
        {u"Party B title"_s, 120},
    };
    for (const auto& [field, limit] : limits) {
        QCOMPARE(f.text(field)->maxLength(), limit);
    }
    // The new record has no sections, so one is added to get a heading and a body input to
    // inspect.
    f.state.editStructure([&](ContractRecord& draft) { draft.clauses = sections(1); });
    QCOMPARE(f.rowText(u"cl-t"_s, 0)->maxLength(), 120);
    QCOMPARE(f.rowText(u"cl-b"_s, 0)->maxLength(), 4000);
    QCOMPARE(f.rowText(u"cl-b"_s, 0)->minimumLines(), 3);

    // Typing past the limit is not accepted.
    QLineEdit* number = f.text(u"Contract number"_s)->lineEdit();
    // Selecting everything makes the first digit replace any number already there, so the result
    // consists of typed digits only.
    number->selectAll();
    QTest::keyClicks(number, QString(70, u'7'));
    // Of the 70 digits typed, the first 60 are kept and the last ten are refused. The record must
    // hold the same 60, not a longer text than the input shows.
    QCOMPARE(f.state.contract().contractNumber, QString(60, u'7'));
}

void TstEditorForm::sectionLimitRefusesAndNextKeystrokeClearsTheNotice() {
    ContractRecord record;
    // Starts exactly at the limit, so the very next addition is the one refused. The expected
    // message spells out 40 and has to change together with the constant.
    record.clauses = sections(kMaxSections);
    FormFixture f(record);
    const int revision = f.state.revision();
    auto* add = f.form->findChild<Button*>(u"addSection"_s);
    QVERIFY(add);
    NoticeBox* notice = f.form->sectionsCard()->limitNotice();

    add->click();
    QCOMPARE(f.state.contract().clauses.size(), kMaxSections);
    // An absent message becomes an empty string here, so the comparison fails cleanly instead of
    // reading an empty optional.
    QCOMPARE(f.state.problemMessage().value_or(QString()), u"Maximum 40 agreement sections."_s);
    QVERIFY(notice->isVisibleTo(f.form.get()));
    QCOMPARE(notice->text(), u"Maximum 40 agreement sections."_s);
    // Shown once, beside the press, not again at the end of the form.
    QVERIFY(!f.form->actionArea()->problemNotice()->isVisibleTo(f.form.get()));

    // The suggestion chips must obey the same limit as the button. A refused press changes
    // nothing, so it may neither raise the revision nor schedule a save.
    f.form->sectionsCard()->findChildren<Chip*>().first()->click();
    QCOMPARE(f.state.contract().clauses.size(), kMaxSections);
    QCOMPARE(f.state.revision(), revision);
    QVERIFY(!f.state.saveScheduled());

    QLineEdit* title = f.text(u"Agreement title"_s)->lineEdit();
    title->setFocus();
    // The key goes to a field unrelated to sections, which shows that an edit elsewhere is enough
    // to clear the message and hide the notice.
    QTest::keyClick(title, Qt::Key_A);
    QVERIFY(!f.state.problemMessage());
    QVERIFY(!notice->isVisibleTo(f.form.get()));
}

// Each list holds one entry per section, from the top. The first section cannot go up and the last
// cannot go down, so with three the "up" buttons are off, on, on and the "down" buttons on, on,
// off. A single section has both off.
void TstEditorForm::moveButtonsFollowThePosition_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<bool>>("upEnabled");
    QTest::addColumn<QList<bool>>("downEnabled");
    QTest::newRow("one") << 1 << QList<bool>{false} << QList<bool>{false};
    QTest::newRow("two") << 2 << QList<bool>{false, true} << QList<bool>{true, false};
    QTest::newRow("three") << 3 << QList<bool>{false, true, true} << QList<bool>{true, true, false};
}

void TstEditorForm::moveButtonsFollowThePosition() {
    QFETCH(int, count);
    QFETCH(QList<bool>, upEnabled);
    QFETCH(QList<bool>, downEnabled);
    ContractRecord record;
    record.clauses = sections(count);
    FormFixture f(record);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(f.rowButton(u"cl-up"_s, i)->isEnabled(), upEnabled[i]);
        QCOMPARE(f.rowButton(u"cl-down"_s, i)->isEnabled(), downEnabled[i]);
        QVERIFY(f.rowButton(u"cl-rm"_s, i)->isEnabled());
        // Tooltips and labels count from one while object names count from zero: row 0 carries
        // "Move section 1 up".
        const QString n = QString::number(i + 1);
        QCOMPARE(f.rowButton(u"cl-up"_s, i)->toolTip(), u"Move section "_s + n + u" up"_s);
        QCOMPARE(f.rowButton(u"cl-down"_s, i)->toolTip(), u"Move section "_s + n + u" down"_s);
        QCOMPARE(f.rowButton(u"cl-rm"_s, i)->toolTip(), u"Remove section "_s + n);
        QCOMPARE(f.rowText(u"cl-t"_s, i)->label(), u"Section "_s + n + u" heading"_s);
    }
}

void TstEditorForm::movingAndRemovingSections() {
    ContractRecord record;
    record.clauses = sections(3);
    FormFixture f(record);

    // Moving section 2 up makes it section 1; every input shows the new order at once, and the
    // keyboard stays with the moved section (on its other arrow, now that it is first).
    f.rowButton(u"cl-up"_s, 1)->setFocus();
    f.rowButton(u"cl-up"_s, 1)->click();
    QCOMPARE(QApplication::focusWidget(), f.rowButton(u"cl-down"_s, 0));
    QCOMPARE(headings(f.state), (QStringList{u"Heading 2"_s, u"Heading 1"_s, u"Heading 3"_s}));
    QCOMPARE(f.rowText(u"cl-t"_s, 0)->text(), u"Heading 2"_s);
    QCOMPARE(f.rowText(u"cl-b"_s, 0)->text(), u"Text 2"_s);
    QCOMPARE(f.rowText(u"cl-t"_s, 1)->text(), u"Heading 1"_s);
    QCOMPARE(f.state.statusMessage(), u"Saving…"_s);

    // Down, and past either end nothing happens.
    f.rowButton(u"cl-down"_s, 1)->click();
    QCOMPARE(headings(f.state), (QStringList{u"Heading 2"_s, u"Heading 3"_s, u"Heading 1"_s}));
    const int revision = f.state.revision();
    // The operation is called directly because the buttons at both ends are disabled and ignore
    // clicks. Position 2 is the last of three, so neither call has anywhere to go, and the
    // revision must stay as it is.
    moveSection(f.state, 2, +1);
    moveSection(f.state, 0, -1);
    QCOMPARE(f.state.revision(), revision);

    // Edits after a move land in the section shown.
    QLineEdit* heading = f.rowText(u"cl-t"_s, 1)->lineEdit();
    heading->setFocus();
    // Puts the caret at the end without selecting, so the exclamation mark is appended and does
    // not replace the heading.
    heading->end(false);
    QTest::keyClick(heading, Qt::Key_Exclam);
    QCOMPARE(f.state.contract().clauses[1].title, u"Heading 3!"_s);

    // Every section can go, the last one too.
    for (int left = 3; left > 0; --left) {
        // The button is looked up afresh each time, because every removal brings a new revision
        // and so new names. Row 0 is always the one removed, and the remaining sections move up
        // into it.
        f.rowButton(u"cl-rm"_s, 0)->click();
        QCOMPARE(f.state.contract().clauses.size(), left - 1);
    }
    QVERIFY(!f.rowText(u"cl-t"_s, 0));
}

void TstEditorForm::chipsAddTheirHeadingsEvenTwice() {
    FormFixture f;
    QStringList labels;
    // The chips are found once and pressed across several revisions, so the form must keep them
    // while it rebuilds the section inputs.
    const QList<Chip*> chips = f.form->sectionsCard()->findChildren<Chip*>();
    for (Chip* chip : chips) {
        labels.append(chip->text());
    }
    QCOMPARE(labels, (QStringList{u"+ Services"_s, u"+ Payment"_s, u"+ Timeline"_s, u"+ Confidentiality"_s,
                                  u"+ IP"_s, u"+ Changes"_s, u"+ Termination"_s, u"+ Governing law"_s}));
    // A chip does not check whether its heading is already there, so two presses give two equal
    // sections. Its label may be shorter than the heading it adds: "+ IP" adds "Intellectual
    // Property". The plain button adds a section with an empty heading.
    chips[0]->click();
    chips[0]->click();
    chips[4]->click();
    f.form->findChild<Button*>(u"addSection"_s)->click();
    QCOMPARE(headings(f.state), (QStringList{u"Services & Scope"_s, u"Services & Scope"_s,
                                             u"Intellectual Property"_s, QString()}));
    QCOMPARE(f.state.contract().clauses[0].body, QString());
    QCOMPARE(f.rowText(u"cl-t"_s, 2)->text(), u"Intellectual Property"_s);
}

void TstEditorForm::unknownAgreementTypeShowsOtherAgreement() {
    ContractRecord record;
    record.agreementType = u"Master Services Agreement"_s;
    FormFixture f(record);
    auto* type = find<OutlinedDropDown>(f.form.get(), ident(u"type"_s, f.state));
    QVERIFY(type);
    QCOMPARE(type->label(), u"Agreement type"_s);
    QCOMPARE(type->count(), 8);
    // The fallback is for display only. The stored name must survive, or opening a contract with
    // an unlisted type would change it.
    QCOMPARE(type->currentText(), u"Other Agreement"_s);
    QCOMPARE(f.state.contract().agreementType, u"Master Services Agreement"_s);

    // Typing elsewhere leaves it alone; a choice stores the name.
    QLineEdit* title = f.text(u"Agreement title"_s)->lineEdit();
    title->setFocus();
    QTest::keyClick(title, Qt::Key_A);
    QCOMPARE(f.state.contract().agreementType, u"Master Services Agreement"_s);
    type->setCurrentIndex(5);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test sends it. The record is expected to follow that signal.
    Q_EMIT type->activated(5);
    QCOMPARE(f.state.contract().agreementType, u"Retainer Agreement"_s);
    QCOMPARE(f.state.statusMessage(), u"Saving…"_s);
}

void TstEditorForm::endDatePicksAndClears() {
    FormFixture f;
    QVERIFY(!f.date(u"Effective date"_s)->isClearable());
    DateField* end = f.date(u"End date (optional)"_s);
    QVERIFY(end);
    QCOMPARE(end->displayText(), u"None"_s);
    QVERIFY(!end->showsClearButton());
    // With no date stored, the calendar starts from today.
    QCOMPARE(end->initialDate(), QDate::currentDate());

    // The call returns while the calendar is open, which lets the test reach the dialog, choose a
    // date and close it.
    end->openCalendar();
    CalendarDialog* dialog = end->openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
    dialog->calendar()->setSelectedDate(QDate(2026, 3, 5));
    dialog->accept();
    // The record keeps the date as year-month-day while the field shows its own format. The same
    // field object is used before and after the pick, so storing a date must not rebuild it.
    QCOMPARE(f.state.contract().endDate, u"2026-03-05"_s);
    QCOMPARE(end->displayText(), u"Mar 05, 2026"_s);
    QVERIFY(end->showsClearButton());
    QCOMPARE(end->clearButton()->toolTip(), u"Clear End date (optional)"_s);
    QCOMPARE(f.state.statusMessage(), u"Saving…"_s);

    end->clearButton()->click();
    QCOMPARE(f.state.contract().endDate, QString());
    QCOMPARE(end->displayText(), u"None"_s);
    QVERIFY(!end->showsClearButton());

    // A dismissed calendar changes nothing.
    end->openCalendar();
    end->openDialog()->reject();
    QCOMPARE(f.state.contract().endDate, QString());
}

void TstEditorForm::overflowingStoredDateRunsOnIntoNextMonth() {
    ContractRecord record;
    record.endDate = u"2026-02-30"_s;
    record.effectiveDate = u"not a date"_s;
    FormFixture f(record);
    DateField* end = f.date(u"End date (optional)"_s);
    // February 2026 has 28 days, so the 30th runs two days over and becomes March 2.
    QCOMPARE(end->displayText(), u"Mar 02, 2026"_s);
    QCOMPARE(end->initialDate(), QDate(2026, 3, 2));
    // Showing the adjusted date does not rewrite the stored text.
    QCOMPARE(f.state.contract().endDate, u"2026-02-30"_s);
    // Text that cannot be read as a date shows a dash instead of a made-up day.
    QCOMPARE(f.date(u"Effective date"_s)->displayText(), u"-"_s);
}

// In the 520-wide column the two logo buttons and the caption take two lines: the card must grow for
// the second line instead of squeezing the address above it or spreading the cards apart.
void TstEditorForm::wrappedLogoRowLeavesTheAddressWhole() {
    ContractRecord record;
    // Three lines of address give the field a real height to lose if the card does not grow.
    record.partyAAddress = u"128 Market Street\nSan Francisco, CA 94105\nUnited States"_s;
    FormFixture f(record);
    // The logo arrives after the form is built, as after a pick or the start-up load.
    f.state.edit([&](ContractRecord& draft) { draft.logo = u"iVBORw0KGgo="_s; });
    QWidget* logo = f.form->partyACard()->logoControl();
    auto* pick = logo->findChild<QWidget*>(u"logoPick"_s);
    auto* caption = logo->findChild<QLabel*>();
    QVERIFY(pick && caption);
    // The caption's top reaching the button's bottom edge is the sign of the second line. The wait
    // gives the layout time to react to the new logo.
    QTRY_VERIFY(caption->geometry().top() >= pick->geometry().bottom()); // wrapped
    QCOMPARE(logo->height(), logo->heightForWidth(logo->width()));
    OutlinedTextField* address = f.text(u"a-address"_s);
    QVERIFY(address);
    QVERIFY2(address->height() >= address->sizeHint().height(),
             qPrintable(u"%1 < %2"_s.arg(address->height()).arg(address->sizeHint().height())));
    // QRect's bottom() is the last row inside the rectangle, hence the extra one: a card at 0 with
    // height 200 has its bottom at 199, and a next card at 216 gives 216 - 199 - 1 = 16.
    const int gap = f.form->partyBCard()->geometry().top() - f.form->partyACard()->geometry().bottom() - 1;
    QCOMPARE(gap, 16);
}

QTEST_MAIN(TstEditorForm)
#include "tst_editor_form.moc"
