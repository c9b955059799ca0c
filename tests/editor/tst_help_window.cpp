// The help window on a 1920 x 1080 screen at twice the scale (960 x 540 logical pixels): it fits, its
// content scrolls, and every Tab stop in it shows where the keyboard is.

#include "support/VisibleFocus.h"

#include "editor/HelpWindow.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace covenly;

// Runs the help window's tests on a simulated screen. The program's entry point writes a screen
// description and sets Qt's environment before it creates the application, so the size checks
// depend on that order. The setup slot then confirms the resulting geometry, and each test builds
// its own window. The theme belongs to the application, so it is shared between the tests.
class TstHelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        registerInterfaceFonts();
        applyTheme(*qApp, false);
        // Qt reports logical pixels: 1920 / 2 = 960 and 1080 / 2 = 540. A mismatch means the
        // screen file or the scale did not take effect, and failing here keeps the tests from
        // running.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 960, 540));
    }

    void fitsTheScreenAndScrollsToTheLicences() {
        HelpWindow help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QRect screen = help.screen()->availableGeometry();
        // The frame geometry counts the window's borders and title bar as well as its content.
        QVERIFY2(screen.contains(help.frameGeometry()),
                 qPrintable(u"the window stands at %1,%2 %3 x %4"_s.arg(help.frameGeometry().x())
                                .arg(help.frameGeometry().y())
                                .arg(help.frameGeometry().width())
                                .arg(help.frameGeometry().height())));

        QPushButton* close = nullptr;
        for (QPushButton* button : help.findChildren<QPushButton*>())
            if (button->text() == u"Close"_s)
                close = button;
        QVERIFY(close);
        QVERIFY(close->isVisible());
        QVERIFY(screen.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));

        // The licences lie below the fold; the keyboard brings them into view.
        auto* scroll = help.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QPlainTextEdit* licences = help.licenceTexts();
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The probe is one pixel wide and 40 high, so only the vertical position of the text's top
        // edge decides.
        QVERIFY(!scroll->viewport()->rect().contains(
            QRect(licences->mapTo(scroll->viewport(), QPoint(0, 0)), QSize(1, 40))));
        help.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&help));
        // Each Tab goes to whichever widget has the focus by then. The limit of ten ends the loop
        // if the focus never arrives, and the comparison below then fails.
        for (int i = 0; i < 10 && QApplication::focusWidget() != licences; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), licences);
        // Mapped afresh, because scrolling has moved the text within the viewport.
        const QRect shown(licences->mapTo(scroll->viewport(), QPoint(0, 0)), QSize(licences->width(), 40));
        QVERIFY(scroll->viewport()->rect().contains(shown));
        QVERIFY(screen.contains(QRect(licences->mapToGlobal(QPoint(0, 0)), shown.size())));
    }

    void everyTabStopShowsItsFocus_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyTabStopShowsItsFocus() {
        QFETCH(bool, dark);
        applyTheme(*qApp, dark);
        HelpWindow help;
        help.show();
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QList<QWidget*> stops;
        const QStringList unseen = testing::stopsWithoutVisibleFocus(&stops);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(u", "_s)));
        // An empty list of failures would also come from a walk that met nothing, so two known
        // stops must be among those collected.
        QVERIFY(stops.contains(help.licenceTexts()));
        QVERIFY(stops.contains(help.openDataFolderButton()));
        applyTheme(*qApp, false);
    }
};

int main(int argc, char** argv) {
    // One screen of 1920 x 1080 device pixels, at twice the scale.
    const QString config = QString::fromLocal8Bit(qgetenv("COVENLY_TEST_SCRATCH")) + u"/screen.json"_s;
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") < 0)
        return 2;
    // Closing flushes the buffered text to disk before Qt reads the file.
    file.close();
    // Qt reads both variables while constructing QApplication; set later, they would have no
    // effect.
    qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + config).toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstHelpWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_help_window.moc"
