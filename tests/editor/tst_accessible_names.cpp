/*
 * Shows real widgets and compares what Qt's accessibility layer reports for them with exact
 * English strings. The helpers fetch a widget's interface and fold its name and description into
 * one line, so a single comparison covers both texts. The Help test also uses the role to pick the
 * headings out of the labels. The Versions test saves through the state and reads the rows that
 * the card builds from it. The store is emptied after each test, so versions saved in one do not
 * reach the next.
 */
#include "EditorTestSupport.h"

#include "editor/HelpWindow.h"
#include "editor/VersionsCard.h"
#include "model/SampleContract.h"
#include "state/ContractKind.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// Qt owns the returned interface, so callers must not delete it. They use it without a null check
// and therefore pass live widgets only.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The name and description assistive technology reads for a widget, as one line.
QString spoken(QWidget* widget) {
    QAccessibleInterface* iface = accessible(widget);
    const QString description = iface->text(QAccessible::Description);
    // The separator appears only with a description: a button named "Open" described as "Version
    // 2" gives "Open / Version 2".
    return iface->text(QAccessible::Name) + (description.isEmpty() ? QString() : u" / "_s + description);
}

} // namespace

// What a screen reader hears from the Help window and the Versions card. The saved-contracts panel's
// names are tested with the panel.
class TstAccessibleNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    void cleanup() { clearStore(); }

    void helpWindowHasHeadingsAndReadsTheDataFolder();
    void versionButtonsSayWhichVersion();
};

void TstAccessibleNames::helpWindowHasHeadingsAndReadsTheDataFolder() {
    HelpWindow help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QStringList headings;
    for (QLabel* label : help.findChildren<QLabel*>()) {
        if (accessible(label)->role() == QAccessible::Heading) {
            headings.append(accessible(label)->text(QAccessible::Name));
        }
    }
    QCOMPARE(headings,
             (QStringList{u"Keyboard shortcuts"_s, u"About"_s, u"Data folder"_s, u"Third-party licences"_s}));
    // The path itself is read, with what it is.
    QCOMPARE(spoken(help.dataFolderLabel()),
             QDir::toNativeSeparators(dataFolderPath()) + u" / Data folder"_s);
}

void TstAccessibleNames::versionButtonsSayWhichVersion() {
    ManualClock clock;
    AppState state;
    StateAccess::contract(state) = sampleContract(); // a contract that passes the checks
    VersionsCard card(state);
    card.show();
    for (int i = 0; i < 2; ++i) {
        // Each save is settled before the next starts, which gives the two versions their numbers
        // in order.
        QVERIFY(settle(state.saveVersion()));
    }
    QTRY_COMPARE(card.versionRows()->findChildren<QPushButton*>(u"openVersion"_s).size(), 2);
    QStringList open;
    QStringList compare;
    // Only direct children are rows. A recursive search would also return the widgets inside them,
    // where the button lookups find nothing.
    for (QWidget* row : card.versionRows()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        open.append(spoken(row->findChild<QPushButton*>(u"openVersion"_s)));
        compare.append(spoken(row->findChild<QPushButton*>(u"compareVersion"_s)));
    }
    // The newest version comes first.
    QCOMPARE(open, (QStringList{u"Open / Version 2"_s, u"Open / Version 1"_s}));
    QCOMPARE(compare, (QStringList{u"Compare / Version 2"_s, u"Compare / Version 1"_s}));
}

QTEST_MAIN(TstAccessibleNames)
#include "tst_accessible_names.moc"
