// Switching the language through the header's menu, with the shipped catalogues: every text of the
// screen changes at once, and the draft, the history and the status line stay as they were.
#include "CatalogueCheck.h"
#include "support/TestSupport.h"

#include "editor/StatusLine.h"
#include "header/LanguageMenu.h"
#include "l10n/LanguageCatalogue.h"
#include "shell/AppRoot.h"
#include "shell/Application.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "theme/PhraseBreaks.h"
#include "theme/TextDirection.h"
#include "widgets/ClampedText.h"
#include "widgets/DateField.h"
#include "widgets/NoticeBox.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using covenly::testing::ManualClock;
using namespace covenly::test;

namespace {

// The texts the screen shows or announces, the hidden leftovers of earlier rebuilds left out.
QStringList shownTexts(QWidget* root) {
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Visibility is judged relative to root, so a widget hidden itself or through a parent
        // below root is skipped, whatever the state of the window.
        if (!w->isVisibleTo(root)) {
            continue;
        }
        texts << w->toolTip();
        // The first matching cast wins, so a class derived from QLabel or QAbstractButton is read
        // as that. The search goes through all depths, so one text can be listed more than once.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // The text as given, without the invisible marks that set its direction and line breaks.
            texts << withoutPhraseBreaks(withoutInterfaceDirection(label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts << button->text();
        } else if (auto* field = qobject_cast<OutlinedTextField*>(w)) {
            // The typed content is left out on purpose: it is the user's work and has no
            // translation to compare with.
            texts << field->label() << field->hint();
        } else if (auto* list = qobject_cast<OutlinedDropDown*>(w)) {
            texts << list->label();
        } else if (auto* date = qobject_cast<DateField*>(w)) {
            texts << date->label();
        } else if (auto* clamped = qobject_cast<ClampedText*>(w)) {
            texts << clamped->text();
        } else if (auto* notice = qobject_cast<NoticeBox*>(w)) {
            texts << notice->text();
        } else if (auto* segments = qobject_cast<SegmentedControl*>(w)) {
            for (int i = 0; i < segments->count(); ++i) {
                texts << segments->label(i);
            }
        }
    }
    // A null QString equals an empty one, so this drops every empty tooltip, label and hint.
    texts.removeAll(QString());
    return texts;
}

// Reads the JSON file straight from the source tree, so the expected texts do not come from the
// LanguageCatalogue under test. A file that is missing or not a JSON object gives an empty hash,
// which the caller has to check for.
QHash<QString, QString> shippedCatalogue(const QString& code) {
    QFile file(QStringLiteral(COVENLY_SOURCE_DIR "/assets/l10n/") + code + u".json"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, malformed input gives a discarded value, which is not an object
    // and so ends in the empty result below.
    const nlohmann::json document = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    QHash<QString, QString> catalogue;
    if (!document.is_object()) {
        return catalogue;
    }
    for (auto it = document.cbegin(); it != document.cend(); ++it) {
        // Asking a value of another type for a std::string would throw, so such entries are passed
        // over.
        if (it->is_string()) {
            catalogue.insert(QString::fromStdString(it.key()),
                             QString::fromStdString(it->get<std::string>()));
        }
    }
    return catalogue;
}

// The English texts on the screen that the catalogue would have translated.
QStringList untranslated(const QStringList& shown, const QSet<QString>& keys,
                         const QHash<QString, QString>& catalogue) {
    QStringList left;
    for (const QString& text : shown) {
        // A text without an entry of its own gets a second lookup under its numberKey, but only if
        // it is one of the source keys.
        QString translation = catalogue.value(text);
        if (translation.isEmpty() && keys.contains(text)) {
            translation = catalogue.value(numberKey(text).value_or(QString()));
        }
        // A translation equal to the source text proves nothing, as some words are the same in
        // both languages. Text the user typed, such as a title, normally has no entry and drops
        // out here.
        if (!translation.isEmpty() && translation != text &&
            (keys.contains(text) || catalogue.contains(text))) {
            left << text;
        }
    }
    return left;
}

void choose(AppRoot& root, const QString& code) {
    auto* menu = root.home()->findChild<LanguageMenu*>();
    QVERIFY(menu && menu->isVisibleTo(root.home()));
    // Kept only to compare addresses and never dereferenced, so it does not matter whether the old
    // screen still exists.
    QWidget* before = root.home();
    for (QAction* row : menu->languages()->actions()) {
        // Rows are matched by the code they carry, not by their caption, so this works whatever
        // language the menu is in. If no row matches, the wait below times out.
        if (row->data().toString() == code) {
            row->trigger();
        }
    }
    QTRY_COMPARE(LanguageCatalogue::instance().current(), code);
    // Callers read root.home() right after this returns; without this second wait they could still
    // get the old screen.
    QTRY_VERIFY(root.home() != before);
}

} // namespace

// The catalogue is a single instance shared by the whole process, so the language one test leaves
// behind is the one the next test starts with.
class LanguageSwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        testing::useProductNames();
        prepareToolkit();
        // Must come before startUp(), so that the machine's own locale does not decide the first
        // language. The null store means there is no remembered choice either.
        LanguageCatalogue::instance().setPreferredLanguagesForTesting(QStringList{u"en"_s});
        QTRY_VERIFY(LanguageCatalogue::instance().startUp(nullptr).isFinished());
        QCOMPARE(LanguageCatalogue::instance().current(), u"en"_s);
    }

    void menuSwitchesEveryTextAndKeepsTheWork() {
        ManualClock clock; // the state's pauses wait for the test
        const QStringList sourceKeys = scanUiTextKeys(QStringLiteral(COVENLY_SOURCE_DIR "/app")) +
                                       QStringList{u"Now editing: Working draft"_s};
        const QSet<QString> keys(sourceKeys.cbegin(), sourceKeys.cend());

        AppRoot root(std::make_unique<AppState>());
        AppState& state = root.state();
        root.resize(1280, 720);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        // Work in progress: a draft in the history, a title typed since, a status shown.
        StateAccess::contract(state).agreementTitle = u"Website redesign"_s;
        // The capture calls saveToHistory() once, and the lambda then polls that same future. A
        // call in the lambda's body would save again on each poll.
        QVERIFY(QTest::qWaitFor([f = state.saveToHistory(true)] { return f.isFinished(); }, 20000));
        QCOMPARE(state.savedContracts().size(), 1);
        const QString savedId = state.savedContracts().first().id;
        // Now the draft differs from its saved copy, so a rebuild that reloaded the history entry
        // would show the old title and fail below.
        StateAccess::contract(state).agreementTitle = u"Website redesign, phase 2"_s;
        StateAccess::setStatus(state, u"Contract saved on this device."_s);
        state.notify();
        QTRY_COMPARE(root.home()->findChild<StatusLine*>()->text(), state.statusMessage());
        const QStringList english = shownTexts(root.home());
        const auto englishKeysShown = std::count_if(english.cbegin(), english.cend(),
                                                    [&](const QString& text) { return keys.contains(text); });
        // Guards the checks that follow: a blank or half-built screen would have nothing
        // untranslated and would pass them.
        QVERIFY2(englishKeysShown > 40, qPrintable(QString::number(englishKeysShown)));

        for (const QString& code : {u"de"_s, u"ja"_s, u"ar"_s}) {
            choose(root, code);
            const QHash<QString, QString> catalogue = shippedCatalogue(code);
            QVERIFY(!catalogue.isEmpty());
            // The status line keeps the message as it was made, in the language of that moment.
            QStringList shown = shownTexts(root.home());
            // Left in, the English message would be reported as untranslated wherever the
            // catalogue has an entry for it.
            shown.removeAll(state.statusMessage());
            QVERIFY2(
                untranslated(shown, keys, catalogue).isEmpty(),
                qPrintable(code + u" still shows: "_s + untranslated(shown, keys, catalogue).join(u" | "_s)));
            // The check above also passes when a text has vanished, so two known ones must be
            // present in translation. A missing entry gives an empty string, which shownTexts()
            // never returns, so that fails too.
            QVERIFY(shown.contains(catalogue.value(u"Client feedback"_s)));
            QVERIFY(shown.contains(catalogue.value(u"Now editing: Working draft"_s)));
            QCOMPARE(QApplication::layoutDirection(), code == u"ar"_s ? Qt::RightToLeft : Qt::LeftToRight);

            // The work is untouched, and the rebuilt screen shows it.
            QCOMPARE(state.contract().agreementTitle, u"Website redesign, phase 2"_s);
            // Same count, same id: the switch neither saved the draft again nor replaced the entry
            // it belongs to.
            QCOMPARE(state.savedContracts().size(), 1);
            QCOMPARE(state.savedContracts().first().id, savedId);
            QCOMPARE(state.currentSavedId(), std::optional<QString>(savedId));
            QCOMPARE(state.statusMessage(), u"Contract saved on this device."_s);
            QCOMPARE(root.home()->findChild<StatusLine*>()->text(), state.statusMessage());
            // Looked up afresh because the switch replaced the screen. Hidden fields do not count,
            // since a leftover could still hold the title.
            const QList<OutlinedTextField*> fields = root.home()->findChildren<OutlinedTextField*>();
            QVERIFY(std::any_of(fields.cbegin(), fields.cend(), [&](OutlinedTextField* field) {
                return field->isVisibleTo(root.home()) && field->text() == state.contract().agreementTitle;
            }));
        }

        // Coming from Arabic, the last in the loop, this also shows that the layout direction
        // turns back.
        choose(root, u"en"_s);
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        const QStringList shown = shownTexts(root.home());
        QVERIFY(shown.contains(u"Client feedback"_s));
        QVERIFY(shown.contains(u"Now editing: Working draft"_s));
    }
};

// Creates the QApplication that the widgets need before any test slot runs.
QTEST_MAIN(LanguageSwitchTest)
#include "tst_language_switch.moc"
