/*
 * Checks the theme from its colour values up to its reaction to a desktop that changes its mind.
 * The tests of the colour tables read the two colour sets alone, while the later ones change state
 * of the whole process: the application's palette, style and style sheet, the stored system
 * preference and the COVENLY_THEME variable. Qt Test runs the slots in the order of their
 * declaration in one process, so what one test leaves installed is what the next one finds. The
 * portal tests share one private D-Bus daemon, started by the first that needs it, and are skipped
 * where it cannot be started. Both ends of the portal test live in this process and talk while
 * QTRY_COMPARE or qWaitFor runs the event loop.
 */
#include "WidgetTestSupport.h"

#include "theme/Theme.h"
#include "theme/ThemeWatcher.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace covenly;

// A desktop portal's settings interface on a private bus, answering the colour scheme the test sets.
class TestPortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Read at each call, so a test sets it before it creates the watcher. A new value sends
    // nothing by itself: for that the test emits SettingChanged.
    uint scheme = 0;

public Q_SLOTS:
    // Like the real portal's Read, the value comes wrapped in a second variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        // The scheme is the answer whatever setting is asked for, so a test cannot tell from the
        // answer whether the right key was requested.
        Q_UNUSED(group)
        Q_UNUSED(key)
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }

Q_SIGNALS:
    // Reaches the bus through ExportAllSignals. Its value is wrapped in one variant, not in two as
    // the answer of Read is.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, because the font checks need Public Sans among the families Qt
    // knows.
    void initTestCase() { registerInterfaceFonts(); }
    // Runs after each test, a failed one too, so that a forced theme cannot reach the watchers of
    // the portal tests, which would then report Forced as their source.
    void cleanup() { qunsetenv("COVENLY_THEME"); }
    // A QProcess destroyed while its program runs kills it with a warning, so the daemon is asked
    // to end first and given 5 seconds. Where no test started it, there is nothing to stop.
    void cleanupTestCase() {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    void colourTables_data();
    void colourTables();
    void textAndControlsReachTheirContrast_data();
    void textAndControlsReachTheirContrast();
    void cardOutlineIsOutlineVariantAt60Percent();
    void applyThemeInstallsPaletteStyleSheetAndFont();
    void dialogButtonsShowNoStockIcons();
    void forcedThemeOverridesTheSystem();
    void portalColourSchemeIsFollowed();
    void noPortalKeepsThePlatformPalette();
    void platformThemeChangeIsReadWithoutLosingOurPalette();

private:
    bool startBus();
    QProcess m_bus;
    // Empty until the daemon has printed its address; startBus takes a filled one as the sign that
    // the bus is up.
    QString m_address;
};

void TestTheme::colourTables_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QString>("expected");
    const ThemeColors& l = lightThemeColors();
    const ThemeColors& d = darkThemeColors();
    // The hex text has to be in lower case with its number sign, as QColor::name() writes it:
    // "#099FD5" would fail against "#099fd5".
    const auto row = [](const char* name, bool dark, const char* token, const QColor& actual,
                        const char* hex) {
        QTest::newRow(name) << dark << QString::fromLatin1(token) << actual << QString::fromLatin1(hex);
    };
    row("light seed", false, "seed", l.seed, "#099fd5");
    row("light primary", false, "primary", l.primary, "#067ba6");
    row("light on primary", false, "onPrimary", l.onPrimary, "#ffffff");
    row("light error", false, "error", l.error, "#b4382a");
    row("light surface", false, "surface", l.surface, "#ffffff");
    row("light on surface", false, "onSurface", l.onSurface, "#0d1d23");
    row("light background", false, "background", l.background, "#f4f9fb");
    row("light danger", false, "danger", l.danger, "#b4382a");
    row("light notice", false, "notice", l.notice, "#8a5a00");
    row("light attention", false, "attention", l.attention, "#b45309");
    row("dark seed", true, "seed", d.seed, "#099fd5");
    row("dark primary", true, "primary", d.primary, "#09a2d8");
    row("dark error", true, "error", d.error, "#e5806f");
    row("dark background", true, "background", d.background, "#0b1418");
    row("dark danger", true, "danger", d.danger, "#ff8a7a");
    row("dark notice", true, "notice", d.notice, "#f2b84b");
    row("dark attention", true, "attention", d.attention, "#ff9800");
}

void TestTheme::colourTables() {
    QFETCH(bool, dark);
    QFETCH(QColor, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual.name(), expected);
    // name() leaves the alpha out, so a half-transparent #099fd5 would pass the line above; this
    // one catches it.
    QCOMPARE(actual.alpha(), 255);
    // Ties each table to its own flag, so the two accessors cannot be swapped unnoticed.
    QCOMPARE((dark ? darkThemeColors() : lightThemeColors()).dark, dark);
}

namespace {

// WCAG 2.2: the relative luminance of an sRGB colour and the contrast ratio of two.
double relativeLuminance(const QColor& colour) {
    // Undoes the sRGB curve of one channel, given from 0 to 1: a straight line near black, a power
    // above it. 0.04 becomes 0.04 / 12.92, about 0.0031, and 1 stays 1.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has the luminance 1 and black 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter: white and black
// give 1.05 / 0.05 = 21, two equal colours 1. Alpha is not looked at, so a translucent colour
// would be measured as if it were opaque.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Every pair of colours the interface draws text in and on reaches 4.5:1, and focus rings and outlines
// reach 3:1 against what surrounds them, in both themes.
void TestTheme::textAndControlsReachTheirContrast_data() {
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    using Token = QColor ThemeColors::*;
    // Pointers to members let one list serve both themes: a pair names two fields, and the loop
    // below reads them from the light table and then from the dark one.
    struct Pair {
        const char* what;
        Token foreground;
        Token background;
        double minimum;
    };
    // The same two colours may stand here more than once, since each use has its own minimum and
    // its own name in a failure: primary on background needs 4.5 as button text but 3.0 as a focus
    // ring.
    const Pair pairs[] = {
        {"header text buttons", &ThemeColors::primary, &ThemeColors::background, 4.5},
        {"outlined and text buttons, compare insertions", &ThemeColors::primary, &ThemeColors::surface, 4.5},
        {"filled button label", &ThemeColors::onPrimary, &ThemeColors::primary, 4.5},
        {"filled button label, hovered", &ThemeColors::onPrimary, &ThemeColors::primaryHovered, 4.5},
        {"filled button label, pressed", &ThemeColors::onPrimary, &ThemeColors::primaryPressed, 4.5},
        {"update badge", &ThemeColors::attention, &ThemeColors::background, 4.5},
        {"text on the page", &ThemeColors::onSurface, &ThemeColors::background, 4.5},
        {"text on cards", &ThemeColors::onSurface, &ThemeColors::surface, 4.5},
        {"secondary text on the page", &ThemeColors::onSurfaceVariant, &ThemeColors::background, 4.5},
        {"secondary text on cards", &ThemeColors::onSurfaceVariant, &ThemeColors::surface, 4.5},
        {"secondary text on hovered rows", &ThemeColors::onSurfaceVariant, &ThemeColors::surfaceContainerHigh,
         4.5},
        {"danger text, compare deletions", &ThemeColors::danger, &ThemeColors::surface, 4.5},
        {"danger text on the page", &ThemeColors::danger, &ThemeColors::background, 4.5},
        {"field errors", &ThemeColors::error, &ThemeColors::surface, 4.5},
        {"notices", &ThemeColors::notice, &ThemeColors::surface, 4.5},
        {"bottom message", &ThemeColors::inverseOnSurface, &ThemeColors::inverseSurface, 4.5},
        {"bottom message action", &ThemeColors::inversePrimary, &ThemeColors::inverseSurface, 4.5},
        {"selected chips and segments", &ThemeColors::onSecondaryContainer, &ThemeColors::secondaryContainer,
         4.5},
        {"primary containers", &ThemeColors::onPrimaryContainer, &ThemeColors::primaryContainer, 4.5},
        {"focus ring on the page", &ThemeColors::primary, &ThemeColors::background, 3.0},
        {"focus ring on cards", &ThemeColors::primary, &ThemeColors::surface, 3.0},
        {"filled button's focus ring", &ThemeColors::onSurface, &ThemeColors::background, 3.0},
        {"field outline", &ThemeColors::outline, &ThemeColors::surface, 3.0},
    };
    for (const ThemeColors* colours : {&lightThemeColors(), &darkThemeColors()}) {
        for (const Pair& pair : pairs) {
            // Each pair is added once per theme, so the theme in front keeps the row names apart
            // and tells which table failed.
            const QByteArray name = QByteArray(colours->dark ? "dark " : "light ") + pair.what;
            QTest::newRow(name.constData())
                << colours->*pair.foreground << colours->*pair.background << pair.minimum;
        }
    }
}

void TestTheme::textAndControlsReachTheirContrast() {
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    const double ratio = contrastRatio(foreground, background);
    // The message rounds to two decimals while the test does not: a ratio of 4.496 fails a minimum
    // of 4.5 although it is printed as 4.50:1.
    QVERIFY2(ratio >= minimum,
             qPrintable(u"%1 on %2: %3:1"_s.arg(foreground.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

void TestTheme::cardOutlineIsOutlineVariantAt60Percent() {
    for (const ThemeColors* c : {&lightThemeColors(), &darkThemeColors()}) {
        // rgb() gives every colour as opaque, so this compares red, green and blue alone. The
        // opacity is checked next: 0.60 × 255 = 153.
        QCOMPARE(c->cardOutline.rgb(), c->outlineVariant.rgb());
        QCOMPARE(c->cardOutline.alpha(), 153);
        // The dark surfaces come from the seed: a blue-cyan tint, darker than the text on them.
        QVERIFY(c->onSurface != c->surface);
        QVERIFY(c->onSurfaceVariant != c->onSurface);
    }
    const ThemeColors& d = darkThemeColors();
    QVERIFY(d.surface.blue() > d.surface.red());
    // lightness() runs from 0 to 255, so the surface stays in the darkest quarter and the text on
    // it in the lightest.
    QVERIFY(d.surface.lightness() < 60);
    QVERIFY(d.onSurface.lightness() > 200);
}

void TestTheme::applyThemeInstallsPaletteStyleSheetAndFont() {
    // Checked first, so that a font that was not registered is reported as such and not as a wrong
    // label font further down.
    QVERIFY(QFontDatabase::families().contains(u"Public Sans"_s));
    // Both themes are applied to the same application, so the second round also shows that a
    // switch replaces what the first one installed.
    for (bool dark : {false, true}) {
        applyTheme(*qApp, dark);
        const ThemeColors& c = dark ? darkThemeColors() : lightThemeColors();
        QCOMPARE(isDarkTheme(), dark);
        // Addresses are compared: a copy of the table with equal colours would fail.
        QCOMPARE(&currentThemeColors(), &c);
        const QPalette p = QApplication::palette();
        QCOMPARE(p.color(QPalette::Window), c.background);
        QCOMPARE(p.color(QPalette::WindowText), c.onSurface);
        QCOMPARE(p.color(QPalette::Base), c.surface);
        QCOMPARE(p.color(QPalette::Highlight), c.primary);
        const QString sheet = qApp->styleSheet();
        QCOMPARE(sheet, themeStyleSheet(c));
        // These pieces are looked up as exact text, spaces included, so a mere change of layout in
        // the style sheet fails here too.
        QVERIFY(sheet.contains(u"min-height: 48px; min-width: 48px"_s));
        QVERIFY(sheet.contains(u"border-radius: 10px"_s));
        QVERIFY(sheet.contains(u"border-radius: 14px"_s));
        QVERIFY(sheet.contains(u"font-weight: 600"_s));
        QVERIFY(sheet.contains(c.primary.name()));
        QLabel label(u"Covenly"_s);
        // QFontInfo names the font that was really matched, where QFont::family() would only
        // repeat the one asked for.
        QCOMPARE(QFontInfo(label.font()).family(), u"Public Sans"_s);
    }
    // The loop ends on dark; the tests that follow start from light again.
    applyTheme(*qApp, false);
}

// Desktop themes on Linux ask for stock pictures on dialog buttons (a pencil on OK, a red cross on
// Cancel); the calendar and the file dialogs show words only, as on Windows.
void TestTheme::dialogButtonsShowNoStockIcons() {
    // Plays the desktop's style: it asks for icons on dialog buttons and leaves every other hint
    // to the style it wraps.
    class DesktopThemeStyle : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* data) const override {
            if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
                return 1;
            return QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    applyTheme(*qApp, false);
    // The application owns the new style, and the proxy owns the Fusion style inside it, so
    // neither is deleted here. The theme has to be applied once more afterwards: that second call
    // is the one that meets a style asking for icons.
    QApplication::setStyle(new DesktopThemeStyle(QStyleFactory::create(u"Fusion"_s)));
    applyTheme(*qApp, false);
    // Made after the last applyTheme, since the box asks the style about icons when it creates its
    // standard buttons.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    for (QAbstractButton* button : buttons.buttons())
        QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
}

void TestTheme::forcedThemeOverridesTheSystem() {
    qputenv("COVENLY_THEME", "dark");
    QVERIFY(systemPrefersDark());
    // A forced theme is known as soon as the watcher is constructed, so nothing here waits for the
    // event loop.
    ThemeWatcher dark;
    QCOMPARE(dark.source(), ThemeWatcher::Source::Forced);
    QVERIFY(dark.isDark());
    // The variable is changed between two watchers, so each has to read it anew instead of keeping
    // the first value found.
    qputenv("COVENLY_THEME", "light");
    QVERIFY(!systemPrefersDark());
    ThemeWatcher light;
    QVERIFY(!light.isDark());
}

// Starts the daemon once and returns true at once on later calls. False means that no dbus-daemon
// was found, that it did not start or print within 5 seconds each, or that the line it printed was
// empty; the callers then skip their test.
bool TestTheme::startBus() {
    if (!m_address.isEmpty())
        return true;
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        return false;
    // --print-address=1 sends the bus address to standard output, where it is read below. --nofork
    // keeps the daemon in the process m_bus started, so that terminate() reaches the daemon
    // itself.
    m_bus.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
        return false;
    // readLine() keeps the line's end, which must not become part of the address.
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    return !m_address.isEmpty();
}

void TestTheme::portalColourSchemeIsFollowed() {
    if (!startBus())
        QSKIP("dbus-daemon is not available");
    QDBusConnection service = QDBusConnection::connectToBus(m_address, u"portal-side"_s);
    QVERIFY(service.isConnected());
    TestPortalSettings portal;
    portal.scheme = 1; // prefer dark
    QVERIFY(service.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The name is taken after the object is in place, so nobody who finds the portal by its name
    // can ask before it is able to answer.
    QVERIFY(service.registerService(u"org.freedesktop.portal.Desktop"_s));

    // A second connection under another name: the same name would give back the service's
    // connection instead of a separate client.
    QDBusConnection client = QDBusConnection::connectToBus(m_address, u"app-side"_s);
    QVERIFY(client.isConnected());
    // The watcher starts from this value. With dark stored, the portal's dark answer would be no
    // change and there would be no signal to wait for.
    setSystemPrefersDark(false);
    ThemeWatcher watcher(client);
    // Set up in time although the watcher exists already: the portal's answer needs the event
    // loop, which first runs in QTRY_COMPARE.
    QSignalSpy changes(&watcher, &ThemeWatcher::darkChanged);
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(watcher.source(), ThemeWatcher::Source::Portal);
    // The watcher also stores what it learned for the whole process, where false was set above.
    QVERIFY(systemPrefersDark());

    // The desktop switches to light while the program runs.
    Q_EMIT portal.SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s,
                                 QDBusVariant(QVariant(uint(2))));
    // The portal's own scheme is still 1, so the watcher must have taken the value from the
    // signal: asking again would have brought dark.
    QTRY_COMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    QVERIFY(!watcher.isDark());

    // Other settings, and a repeat of the current value, change nothing.
    Q_EMIT portal.SettingChanged(u"org.freedesktop.appearance"_s, u"accent-color"_s,
                                 QDBusVariant(QVariant(uint(1))));
    // The accent colour's 1 would mean dark if the key were ignored. A scheme of 0 states no
    // preference and counts as light, which is already shown.
    Q_EMIT portal.SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s,
                                 QDBusVariant(QVariant(uint(0))));
    Q_EMIT portal.SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s,
                                 QDBusVariant(QVariant(uint(1))));
    // Signals on one connection arrive in the order they were sent: once the last one has changed the
    // theme, the two before it have been handled and changed nothing.
    QTRY_COMPARE(changes.size(), 3);
    QCOMPARE(changes.at(2).at(0).toBool(), true);

    // The daemon lives on for the next test, which needs a bus without a portal.
    service.unregisterService(u"org.freedesktop.portal.Desktop"_s);
    QDBusConnection::disconnectFromBus(u"portal-side"_s);
}

void TestTheme::noPortalKeepsThePlatformPalette() {
    if (!startBus())
        QSKIP("dbus-daemon is not available");
    // A name not used before, so this is a new connection and not one left from the previous test.
    QDBusConnection client = QDBusConnection::connectToBus(m_address, u"lonely-side"_s);
    QVERIFY(client.isConnected());
    setSystemPrefersDark(false);
    ThemeWatcher watcher(client);
    QSignalSpy changes(&watcher, &ThemeWatcher::darkChanged);
    // The same question on the same connection is answered after the watcher's, so once its answer has
    // been delivered the watcher has had its own (no portal) and done whatever it would with it.
    QDBusMessage sameQuestion = QDBusMessage::createMethodCall(
        u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
        u"org.freedesktop.portal.Settings"_s, u"Read"_s);
    sameQuestion << u"org.freedesktop.appearance"_s << u"color-scheme"_s;
    QDBusPendingCallWatcher answer(client.asyncCall(sameQuestion));
    bool answered = false;
    // finished comes for an error reply as well, which is the reply to expect with no portal on
    // the bus.
    connect(&answer, &QDBusPendingCallWatcher::finished, this, [&answered] { answered = true; });
    QVERIFY(QTest::qWaitFor([&answered] { return answered; }));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(watcher.source(), ThemeWatcher::Source::PlatformPalette);
}

void TestTheme::platformThemeChangeIsReadWithoutLosingOurPalette() {
    // The application shows the dark theme while the platform (offscreen: light) reports a theme
    // change: the watcher reads the platform's palette, reports light, and our palette stays installed.
    applyTheme(*qApp, true);
    // Gives the watcher its dark start, so that the platform's light palette counts as a change.
    setSystemPrefersDark(true);
    // No connection was ever opened under this name, so the object is a disconnected one and there
    // is no portal to ask.
    ThemeWatcher watcher{QDBusConnection(u"no bus"_s)};
    QVERIFY(watcher.isDark());
    QSignalSpy changes(&watcher, &ThemeWatcher::darkChanged);
    QWidget window;
    window.show();
    QEvent themeChange(QEvent::ThemeChange);
    // The event is sent twice in a row and a single darkChanged is expected. sendEvent delivers at
    // once; the wait below leaves the watcher time to act on it later.
    QApplication::sendEvent(&window, &themeChange);
    QApplication::sendEvent(&window, &themeChange);
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);
    // Reading the platform's palette must not leave it installed in place of the dark one.
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkThemeColors().background);
    applyTheme(*qApp, false);
}

// Creates the QApplication behind qApp. The moc file is included after it because the Q_OBJECT
// classes are defined in this source file.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
