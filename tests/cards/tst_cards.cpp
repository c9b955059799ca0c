/*
 * Drives the feedback, versions and style cards with clicks and key presses, and checks both what
 * lands in the shared AppState and what the widgets show. Before a test runs, a new state is
 * filled from the sample contract, with feedback and versions emptied. The test puts its own data
 * in, calls show() to build one card on that state, and finds widgets by object name. Many of
 * those names contain the state's revision, which rises when rows are rebuilt, so a lookup after
 * such a change must read the revision again.
 */
#include "support/TestSupport.h"

#include "editor/FeedbackCard.h"
#include "editor/StyleCard.h"
#include "editor/VersionsCard.h"
#include "model/DateText.h"
#include "model/SampleContract.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "theme/Theme.h"
#include "widgets/DateField.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/SegmentedControl.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// The status is left at the type's own default, which the tests below expect to be "Open". The
// default date is the one the calendar test expects to start from.
FeedbackItem feedbackItem(const QString& area, const QString& date = u"2026-01-15"_s) {
    FeedbackItem item;
    item.date = date;
    item.area = area;
    return item;
}

// `day` is a day of March 2026, and the time is 10:00. Days 2 and 9 are both Mondays, which the
// subtitle texts in versionsNewestFirst depend on.
SavedVersion savedVersion(const QString& label, const QString& note, int day) {
    SavedVersion version;
    version.label = label;
    version.note = note;
    version.savedAt.wallClock =
        std::chrono::sys_days(std::chrono::year(2026) / 3 / day) + std::chrono::hours(10);
    return version;
}

} // namespace

class TestCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected texts such as "Mon, Mar 9" are in English, so the locale is set here rather than
    // taken from the machine.
    void initTestCase() {
        useProductNames();
        registerInterfaceFonts();
        applyTheme(*qApp, false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The store folder is emptied before the state is made, so nothing an earlier test saved is
    // there when it starts. With the sample's feedback and versions removed, row numbers in the
    // widget names start at 0 for the rows a test adds.
    void init() {
        clearStoreFolder();
        state = std::make_unique<AppState>();
        StateAccess::contract(*state) = sampleContract();
        StateAccess::contract(*state).feedback.clear();
        StateAccess::contract(*state).versions.clear();
    }
    // The card holds a reference to the state, so the window that owns the card goes first.
    void cleanup() {
        window.reset();
        state.reset();
    }

    void feedbackLimitRefusesSixtyFirst();
    void newFeedbackShowsTodayOpenAndEmptyInputs();
    void pickedDateRebuildsAndKeepsTypedText();
    void emptyDateShowsDash();
    void feedbackInputsStoreTheirRow();
    void versionsNewestFirst();
    void saveAndOpenVersion();
    void swatchRingFollowsTypedColour_data();
    void swatchRingFollowsTypedColour();
    void swatchClickStoresAndRebuilds();
    void templateChoiceStored();

private:
    // Builds the card on the current state, so a test puts its rows in place before calling this.
    // The window owns the card: the returned pointer is good until cleanup() or another call to
    // show().
    template <typename Card> Card* show() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* card = new Card(*state, window.get());
        layout->addWidget(card);
        window->resize(520, 900);
        window->show();
        return card;
    }
    // Searches the whole tree below the window, and gives null when no widget has both the name
    // and the type.
    template <typename T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Reads the revision at the moment of the call. A name built before a rebuild names the old
    // widget, one built afterwards names its replacement.
    QString rev(int offset = 0) const { return QString::number(state->revision() + offset); }
    // Appends: the cursor goes to the end first, so "!" typed into "A" gives "A!". The keys go to
    // the inner editor one by one, so limits and change signals act as they do for a user.
    void typeInto(OutlinedTextField* field, const QString& text) {
        QVERIFY(field);
        field->editor()->setFocus();
        QTest::keyClick(field->editor(), Qt::Key_End);
        QTest::keyClicks(field->editor(), text);
    }
    // Selects the whole text first, so the first key typed replaces it.
    void replaceText(OutlinedTextField* field, const QString& text) {
        QVERIFY(field);
        field->editor()->setFocus();
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->editor(), text);
    }

    // Declared before the window so that it is destroyed after it, the same order cleanup() keeps.
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
};

// Sixty items are put in directly, which schedules no save, so the refused click can be checked
// for leaving none behind. The refusal sets a message but changes neither the list nor the
// revision.
void TestCards::feedbackLimitRefusesSixtyFirst() {
    for (int i = 0; i < 60; ++i) {
        StateAccess::contract(*state).feedback.append(feedbackItem(u"Area %1"_s.arg(i)));
    }
    show<FeedbackCard>();
    const int revision = state->revision();
    find<QPushButton>(u"addFeedback"_s)->click();
    QCOMPARE(state->contract().feedback.size(), 60);
    QCOMPARE(state->problemMessage(), std::optional(u"Maximum 60 feedback items."_s));
    QCOMPARE(state->revision(), revision);
    QVERIFY(!state->saveScheduled());

    // Removing one makes room again.
    find<QAbstractButton>(u"fb-rm-"_s + rev() + u"-0"_s)->click();
    QCOMPARE(state->contract().feedback.size(), 59);
    // Row 0 was "Area 0"; with it gone, the former second item moves up to the front.
    QCOMPARE(state->contract().feedback.first().area, u"Area 1"_s);
    QVERIFY(!state->problemMessage());
    find<QPushButton>(u"addFeedback"_s)->click();
    QCOMPARE(state->contract().feedback.size(), 60);
    QVERIFY(!state->problemMessage());
    QVERIFY(state->saveScheduled());
}

// Checks the values a new item gets in the contract, then that the row built for it shows them.
void TestCards::newFeedbackShowsTodayOpenAndEmptyInputs() {
    show<FeedbackCard>();
    find<QPushButton>(u"addFeedback"_s)->click();
    QCOMPARE(state->contract().feedback.size(), 1);
    const FeedbackItem& item = state->contract().feedback.first();
    QCOMPARE(item.date, todayText());
    QCOMPARE(item.status, u"Open"_s);

    auto* date = find<DateField>(u"fb-d-"_s + rev() + u"-0"_s);
    QVERIFY(date);
    // The expected text is made from today's date, so the test does not depend on the day it runs.
    QCOMPARE(date->displayText(), formatPdfDate(todayText()));
    QVERIFY(!date->showsClearButton());
    auto* status = find<OutlinedDropDown>(u"fb-s-"_s + rev() + u"-0"_s);
    QVERIFY(status);
    QCOMPARE(status->currentText(), u"Open"_s);
    QCOMPARE(status->count(), 4);
    // Text inputs are named with the row before the revision, as in fb-a-0-<revision>, while the
    // date, status and remove controls have the revision before the row, as in fb-d-<revision>-0.
    for (const QString& field : {u"fb-a-0-"_s, u"fb-t-0-"_s, u"fb-r-0-"_s}) {
        auto* input = find<OutlinedTextField>(field + rev());
        QVERIFY2(input, qPrintable(field));
        QVERIFY(input->text().isEmpty());
    }
    // The suggestion is a hint and not content: the loop above has found the same input empty.
    QCOMPARE(find<OutlinedTextField>(u"fb-a-0-"_s + rev())->hint(), u"Fees & Payment"_s);
    QCOMPARE(find<OutlinedTextField>(u"fb-a-0-"_s + rev())->maxLength(), 120);
    QCOMPARE(find<OutlinedTextField>(u"fb-t-0-"_s + rev())->minimumLines(), 2);
    QCOMPARE(find<OutlinedTextField>(u"fb-r-0-"_s + rev())->maxLength(), 1000);
    QCOMPARE(find<QAbstractButton>(u"fb-rm-"_s + rev() + u"-0"_s)->toolTip(), u"Remove feedback 1"_s);
}

// Typing stores text without a rebuild, while picking a date replaces the rows. The new row must
// therefore take the typed text from the contract, since the input it was typed into is gone.
void TestCards::pickedDateRebuildsAndKeepsTypedText() {
    for (int i = 0; i < 4; ++i) {
        StateAccess::contract(*state).feedback.append(feedbackItem(u"Area %1"_s.arg(i)));
    }
    show<FeedbackCard>();
    const int revision = state->revision();
    typeInto(find<OutlinedTextField>(u"fb-t-2-"_s + rev()), u"Cap the fees"_s);
    QCOMPARE(state->contract().feedback[2].text, u"Cap the fees"_s);
    QCOMPARE(state->revision(), revision); // typing never rebuilds

    auto* date = find<DateField>(u"fb-d-"_s + rev() + u"-2"_s);
    QCOMPARE(date->initialDate(), QDate(2026, 1, 15));
    date->openCalendar();
    // The dialog is waited for, as it need not exist as soon as openCalendar() returns.
    QTRY_VERIFY(date->openDialog());
    date->openDialog()->calendar()->setSelectedDate(QDate(2026, 3, 5));
    date->openDialog()->accept();

    QCOMPARE(state->revision(), revision + 1);
    QCOMPARE(state->contract().feedback[2].date, u"2026-03-05"_s);
    // The old input is looked up by the revision saved before the pick. Were the revision 7,
    // fb-t-2-7 has to disappear before fb-t-2-8 is examined; the wait lets the event loop finish
    // removing the old row.
    QTRY_VERIFY(!find<OutlinedTextField>(u"fb-t-2-"_s + QString::number(revision)));
    auto* text = find<OutlinedTextField>(u"fb-t-2-"_s + rev());
    QVERIFY(text);
    QCOMPARE(text->text(), u"Cap the fees"_s);
    QCOMPARE(find<DateField>(u"fb-d-"_s + rev() + u"-2"_s)->displayText(), u"Mar 05, 2026"_s);
    // The row after the edited one still shows its own data, so the rebuild has not shifted any
    // content between those rows.
    QCOMPARE(find<OutlinedTextField>(u"fb-a-3-"_s + rev())->text(), u"Area 3"_s);
}

// A missing date and a text that is no date are handled alike: both show a dash, and the calendar
// would open on today.
void TestCards::emptyDateShowsDash() {
    StateAccess::contract(*state).feedback.append(feedbackItem(u"A"_s, QString()));
    StateAccess::contract(*state).feedback.append(feedbackItem(u"B"_s, u"someday"_s));
    show<FeedbackCard>();
    for (int row : {0, 1}) {
        auto* date = find<DateField>(u"fb-d-"_s + rev() + u"-"_s + QString::number(row));
        QCOMPARE(date->displayText(), u"-"_s);
        QCOMPARE(date->initialDate(), QDate::currentDate());
    }
}

// Edits go to different rows in turn, so a handler bound to the wrong row number would show up in
// the contract.
void TestCards::feedbackInputsStoreTheirRow() {
    StateAccess::contract(*state).feedback = {feedbackItem(u"A"_s), feedbackItem(u"B"_s)};
    show<FeedbackCard>();
    auto* status = find<OutlinedDropDown>(u"fb-s-"_s + rev() + u"-1"_s);
    status->setFocus();
    // One step down from "Open" selects and stores the next status without opening the list.
    QTest::keyClick(status, Qt::Key_Down); // "In review"
    QCOMPARE(state->contract().feedback[1].status, u"In review"_s);
    QCOMPARE(state->contract().feedback[0].status, u"Open"_s);
    typeInto(find<OutlinedTextField>(u"fb-r-1-"_s + rev()), u"Agreed"_s);
    typeInto(find<OutlinedTextField>(u"fb-a-0-"_s + rev()), u"!"_s);
    QCOMPARE(state->contract().feedback[1].resolution, u"Agreed"_s);
    QCOMPARE(state->contract().feedback[0].area, u"A!"_s);
    QCOMPARE(state->statusMessage(), u"Saving…"_s);

    find<QAbstractButton>(u"fb-rm-"_s + rev() + u"-1"_s)->click();
    QCOMPARE(state->contract().feedback.size(), 1);
    // The revision is read again here, because removing row 1 has rebuilt the remaining row under
    // a new name.
    find<QAbstractButton>(u"fb-rm-"_s + rev() + u"-0"_s)->click();
    QVERIFY(state->contract().feedback.isEmpty()); // the last one goes too
}

// The contract holds versions oldest first, and the card lists them in reverse. The subtitle takes
// its text from versionLabel, which is set separately from the list.
void TestCards::versionsNewestFirst() {
    StateAccess::contract(*state).versions = {savedVersion(u"Version 1"_s, u"First draft sent"_s, 2),
                                              savedVersion(u"Version 2"_s, QString(), 9)};
    StateAccess::contract(*state).versionLabel = u"Version 2"_s;
    auto* card = show<VersionsCard>();
    QCOMPARE(card->subtitleLabel()->text(), u"Now editing: Version 2"_s);

    QStringList labels;
    QStringList subtitles;
    for (QObject* child : card->versionRows()->children()) {
        // children() also returns the layout, which is no widget; the cast skips it. The rest come
        // in the order they were added, which is how the test reads the order of the rows.
        if (auto* row = qobject_cast<QWidget*>(child)) {
            labels << row->findChild<QLabel*>(u"versionLabel"_s)->text();
            subtitles << row->findChild<QWidget*>(u"versionSubtitle"_s)->accessibleName();
        }
    }
    QCOMPARE(labels, QStringList({u"Version 2"_s, u"Version 1"_s}));
    // A version without a note gets a fixed text in its place, so the part after the dot is not
    // left empty.
    QCOMPARE(subtitles,
             QStringList({u"Mon, Mar 9 · No version note."_s, u"Mon, Mar 2 · First draft sent"_s}));
}

// Follows one note from typing, through saving, to reopening the version. Saving moves the note
// into the new version and empties the input for the next one.
void TestCards::saveAndOpenVersion() {
    auto* card = show<VersionsCard>();
    auto* note = find<OutlinedTextField>(u"Note for the next version (optional)-"_s + rev());
    QVERIFY(note);
    QCOMPARE(note->hint(), u"Payment terms updated after client call"_s);
    QCOMPARE(note->maxLength(), 300);
    typeInto(note, u"Fees agreed"_s);
    QCOMPARE(state->contract().versionNote, u"Fees agreed"_s);

    // An export in progress leaves saving a version alone.
    StateAccess::setExporting(*state, true);
    // The flag is set behind the state's back, so the card hears of it through this call; without
    // it the check on the button would pass on an outdated card.
    state->notify();
    QVERIFY(card->saveButton()->isEnabled());
    StateAccess::setExporting(*state, false);

    card->saveButton()->click();
    // The message is waited for, since saving need not be complete when click() returns.
    QTRY_COMPARE(state->statusMessage(), u"Version 1 saved."_s);
    QCOMPARE(state->contract().versions.size(), 1);
    QCOMPARE(state->contract().versions[0].note, u"Fees agreed"_s);
    QVERIFY(find<OutlinedTextField>(u"Note for the next version (optional)-"_s + rev())->text().isEmpty());
    QCOMPARE(card->subtitleLabel()->text(), u"Now editing: Version 1"_s);
    QTRY_COMPARE(card->versionRows()->findChildren<QPushButton*>(u"openVersion"_s).size(), 1);

    // The working draft is made to differ from the saved version, so that opening the version has
    // something to overwrite.
    StateAccess::contract(*state).agreementTitle = u"Changed later"_s;
    card->versionRows()->findChild<QPushButton*>(u"openVersion"_s)->click();
    QCOMPARE(state->statusMessage(), u"Version 1 opened as the working draft."_s);
    QVERIFY(state->contract().agreementTitle != u"Changed later"_s);
}

// `ringed` is the index of the preset that should be marked, or -1 for none. Upper case is stored
// as typed yet still matches its preset, and a text that is no colour falls back to the first one.
void TestCards::swatchRingFollowsTypedColour_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("ringed");
    QTest::newRow("second preset in upper case") << u"#0F766E"_s << u"#0F766E"_s << 1;
    QTest::newRow("a word") << u"teal"_s << u"teal"_s << 0;
    QTest::newRow("cut at 7 characters") << u"#7c3aed99"_s << u"#7c3aed"_s << 2;
    // The cut to 7 characters comes before the trim: two spaces and "#1118" make up the seven, and
    // trimming leaves "#1118". That is not one of the presets, and swatch 0 is ringed.
    QTest::newRow("trimmed") << u"  #111827"_s << u"#1118"_s << 0;
    QTest::newRow("a colour that is no preset") << u"#123456"_s << u"#123456"_s << -1;
}

void TestCards::swatchRingFollowsTypedColour() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, ringed);
    // The fourth preset is the starting point. No row of the data expects index 3, so a ring that
    // fails to move is noticed in each of them.
    StateAccess::contract(*state).accentColor = u"#be123c"_s;
    auto* card = show<StyleCard>();
    QCOMPARE(card->swatches().size(), 6);
    QVERIFY(card->swatches()[3]->isChecked());

    auto* hex = find<OutlinedTextField>(u"Accent colour (hex)-"_s + rev());
    QVERIFY(hex);
    QCOMPARE(hex->hint(), u"#036efc"_s);
    replaceText(hex, typed);
    QCOMPARE(state->contract().accentColor, stored);
    QVERIFY(hex->text().size() <= 7);
    for (int i = 0; i < 6; ++i) {
        AccentSwatch* swatch = card->swatches()[i];
        // With `ringed` at -1 this expects false for all six swatches.
        QCOMPARE(swatch->isChecked(), i == ringed);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(swatch);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"Accent colour "_s + accentPresets()[i]);
        QVERIFY(accessible->state().checkable);
        // The accessible state keeps its flags as one-bit integers; the cast gives QCOMPARE two
        // values of the same type.
        QCOMPARE(bool(accessible->state().checked), i == ringed);
    }
}

// Unlike typing in the hex input, a click on a swatch raises the revision, so the input is rebuilt
// and shows the chosen colour.
void TestCards::swatchClickStoresAndRebuilds() {
    auto* card = show<StyleCard>();
    const int revision = state->revision();
    QTest::mouseClick(card->swatches()[2], Qt::LeftButton);
    QCOMPARE(state->contract().accentColor, u"#7c3aed"_s);
    QCOMPARE(state->revision(), revision + 1);
    QTRY_COMPARE(card->swatches().size(), 6);
    QVERIFY(card->swatches()[2]->isChecked());
    QCOMPARE(find<OutlinedTextField>(u"Accent colour (hex)-"_s + rev())->text(), u"#7c3aed"_s);
    // Clicking the current colour keeps it selected.
    QTest::mouseClick(card->swatches()[2], Qt::LeftButton);
    // Both conditions are in one expression because the list may be short of six while the card
    // rebuilds. The size is tested first, so index 2 is not read from a shorter list.
    QTRY_VERIFY(card->swatches().size() == 6 && card->swatches()[2]->isChecked());
}

// The stored name and the segment's position are separate things: "minimal" is index 2 and
// "modern" index 1. The click is aimed at the centre of segment 1, as the control is a single
// widget that works out the segment from the position.
void TestCards::templateChoiceStored() {
    StateAccess::contract(*state).templateName = u"minimal"_s;
    show<StyleCard>();
    auto* templates = find<SegmentedControl>(u"tpl-"_s + rev());
    QVERIFY(templates);
    QCOMPARE(templates->count(), 3);
    QCOMPARE(templates->label(0), u"Classic"_s);
    QCOMPARE(templates->currentIndex(), 2);
    QTest::mouseClick(templates, Qt::LeftButton, {}, templates->segmentRect(1).center());
    QCOMPARE(state->contract().templateName, u"modern"_s);
    QCOMPARE(state->statusMessage(), u"Saving…"_s);
}

// Widgets need a full QApplication, which this macro creates before the first test function runs;
// initTestCase() already uses it through qApp.
QTEST_MAIN(TestCards)
#include "tst_cards.moc"
