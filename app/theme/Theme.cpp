#include "theme/Theme.h"

#include "theme/FocusRing.h"
#include "theme/ThemeFonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace covenly {

Q_LOGGING_CATEGORY(lcTheme, "covenly.theme", QtWarningMsg)

namespace {

QColor withAlpha(QColor c, qreal opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

ThemeColors makeLight() {
    ThemeColors c;
    c.dark = false;
    c.seed = QColor(0x09, 0x9F, 0xD5);
    // #0681AE darkened just enough for 4.5:1 as text on the page background, and white on it.
    c.primary = QColor(0x06, 0x7B, 0xA6);
    c.onPrimary = QColor(0xFF, 0xFF, 0xFF);
    // White labels stay readable when the fill darkens under the pointer; lighter, they would not.
    c.primaryHovered = c.primary.darker(108);
    c.primaryPressed = c.primary.darker(116);
    c.primaryContainer = QColor(0xC6, 0xE7, 0xFF);
    c.onPrimaryContainer = QColor(0x00, 0x1E, 0x2D);
    c.secondaryContainer = QColor(0xD2, 0xE5, 0xF3);
    c.onSecondaryContainer = QColor(0x0B, 0x1E, 0x29);
    c.error = QColor(0xB4, 0x38, 0x2A);
    c.onError = QColor(0xFF, 0xFF, 0xFF);
    c.surface = QColor(0xFF, 0xFF, 0xFF);
    c.onSurface = QColor(0x0D, 0x1D, 0x23);
    c.onSurfaceVariant = QColor(0x41, 0x48, 0x4D);
    c.surfaceContainer = QColor(0xFF, 0xFF, 0xFF);
    c.surfaceContainerHigh = QColor(0xE6, 0xEE, 0xF2);
    c.inverseSurface = QColor(0x2B, 0x33, 0x37);
    c.inverseOnSurface = QColor(0xEE, 0xF2, 0xF5);
    c.inversePrimary = QColor(0x7F, 0xD0, 0xFF);
    c.background = QColor(0xF4, 0xF9, 0xFB);
    c.outline = QColor(0x71, 0x78, 0x7E);
    c.outlineVariant = QColor(0xC1, 0xC7, 0xCE);
    c.cardOutline = withAlpha(c.outlineVariant, 0.6);
    c.scrim = withAlpha(QColor(0, 0, 0), 0.32);
    c.danger = QColor(0xB4, 0x38, 0x2A);
    c.notice = QColor(0x8A, 0x5A, 0x00);
    // #FF9800 reads at 2:1 on the light page; this orange at 4.7:1.
    c.attention = QColor(0xB4, 0x53, 0x09);
    return c;
}

// The dark surfaces are tones of the seed's hue at low chroma, so cards, menus and sheets stay in the
// family of the page background instead of a neutral grey.
ThemeColors makeDark() {
    ThemeColors c;
    c.dark = true;
    c.seed = QColor(0x09, 0x9F, 0xD5);
    // The seed lightened just enough for 4.5:1 with the dark text on filled buttons.
    c.primary = QColor(0x09, 0xA2, 0xD8);
    c.onPrimary = QColor(0x00, 0x34, 0x4A);
    // Dark labels: the fill lightens under the pointer.
    c.primaryHovered = c.primary.lighter(108);
    c.primaryPressed = c.primary.lighter(116);
    c.primaryContainer = QColor(0x00, 0x4C, 0x6B);
    c.onPrimaryContainer = QColor(0xC6, 0xE7, 0xFF);
    c.secondaryContainer = QColor(0x36, 0x4A, 0x56);
    c.onSecondaryContainer = QColor(0xD2, 0xE5, 0xF3);
    c.error = QColor(0xE5, 0x80, 0x6F);
    c.onError = QColor(0x5C, 0x16, 0x0C);
    c.surface = QColor(0x13, 0x1D, 0x22);
    c.onSurface = QColor(0xDE, 0xE4, 0xE8);
    c.onSurfaceVariant = QColor(0xC1, 0xC7, 0xCE);
    c.surfaceContainer = QColor(0x1A, 0x25, 0x2A);
    c.surfaceContainerHigh = QColor(0x24, 0x30, 0x36);
    c.inverseSurface = QColor(0xDE, 0xE4, 0xE8);
    c.inverseOnSurface = QColor(0x2B, 0x33, 0x37);
    // The light primary, darkened further for 4.5:1 on the light inverse surface.
    c.inversePrimary = QColor(0x05, 0x6D, 0x94);
    c.background = QColor(0x0B, 0x14, 0x18);
    c.outline = QColor(0x8B, 0x92, 0x98);
    c.outlineVariant = QColor(0x41, 0x48, 0x4D);
    c.cardOutline = withAlpha(c.outlineVariant, 0.6);
    c.scrim = withAlpha(QColor(0, 0, 0), 0.5);
    c.danger = QColor(0xFF, 0x8A, 0x7A);
    c.notice = QColor(0xF2, 0xB8, 0x4B);
    c.attention = QColor(0xFF, 0x98, 0x00);
    return c;
}

const ThemeColors* g_current = nullptr;

QString css(const QColor& c) {
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QPalette buildPalette(const ThemeColors& c) {
    QPalette p;
    const QColor disabledText = withAlpha(c.onSurface, 0.38);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, c.background);
        p.setColor(group, QPalette::WindowText, disabled ? disabledText : c.onSurface);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.surfaceContainerHigh);
        p.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, c.inverseOnSurface);
        p.setColor(group, QPalette::PlaceholderText, withAlpha(c.onSurfaceVariant, disabled ? 0.38 : 0.8));
        p.setColor(group, QPalette::Text, disabled ? disabledText : c.onSurface);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText, disabled ? disabledText : c.onSurface);
        p.setColor(group, QPalette::BrightText, c.onPrimary);
        p.setColor(group, QPalette::Light, c.surfaceContainerHigh);
        p.setColor(group, QPalette::Midlight, c.surfaceContainer);
        p.setColor(group, QPalette::Mid, c.outlineVariant);
        p.setColor(group, QPalette::Dark, c.outline);
        p.setColor(group, QPalette::Shadow, withAlpha(QColor(0, 0, 0), 0.3));
        p.setColor(group, QPalette::Highlight, disabled ? withAlpha(c.onSurface, 0.12) : c.primary);
        p.setColor(group, QPalette::HighlightedText, disabled ? disabledText : c.onPrimary);
        p.setColor(group, QPalette::Link, c.primary);
        p.setColor(group, QPalette::LinkVisited, c.primary);
    }
    return p;
}

} // namespace

const ThemeColors& lightThemeColors() {
    static const ThemeColors colors = makeLight();
    return colors;
}

const ThemeColors& darkThemeColors() {
    static const ThemeColors colors = makeDark();
    return colors;
}

const ThemeColors& currentThemeColors() {
    return g_current ? *g_current : lightThemeColors();
}

bool isDarkTheme() {
    return currentThemeColors().dark;
}

bool registerInterfaceFonts() {
    static int registered = -1;
    if (registered >= 0)
        return registered > 0;
    registered = 0;
    const QStringList files = QDir(u":/assets/fonts"_s).entryList({u"*.ttf"_s}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (QFontDatabase::addApplicationFont(u":/assets/fonts/"_s + file) >= 0)
            ++registered;
        else
            qCWarning(lcTheme) << "could not register the interface font" << file;
    }
    registerInterfaceFallbackFonts();
    return registered > 0;
}

QFont interfaceFont(int pixelSize, int weight) {
    QFont font;
    // Public Sans first, then the font of the interface language's script, then the other scripts.
    font.setFamilies(currentInterfaceFamilies());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

bool platformPaletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

namespace {
// What the operating system last said, as far as a ThemeWatcher found out; -1 while unknown.
int g_osDark = -1;
} // namespace

void setSystemPrefersDark(bool dark) {
    g_osDark = dark ? 1 : 0;
}

bool systemPrefersDark() {
    const QByteArray forced = qgetenv("COVENLY_THEME").trimmed().toLower();
    if (forced == "dark")
        return true;
    if (forced == "light")
        return false;
    if (g_osDark >= 0)
        return g_osDark == 1;
    // Before the first applyTheme() the application palette still is the platform's; afterwards the
    // light theme is the default until a watcher knows better.
    if (!g_current)
        return platformPaletteIsDark(QGuiApplication::palette());
    return false;
}

namespace {

// Header bar: flat, in the page colour, also under scrolled content.
QString headerBarRules(const ThemeColors& c) {
    return u"QWidget#HeaderBar { background: %1; color: %2; border: none; }\n"_s.arg(css(c.background),
                                                                                     css(c.onSurface));
}

// Text roles (theme/TextRole.h).
QString textRoleRules(const ThemeColors& c) {
    return uR"(QLabel[textRole="headline"] { font-size: 26px; font-weight: 800; color: %1; }
QLabel[textRole="title"] { font-size: 16px; font-weight: 700; color: %1; }
QLabel[textRole="body"] { font-size: 14px; color: %1; }
QLabel[textRole="secondary"] { font-size: 14px; color: %2; }
QLabel[textRole="small"] { font-size: 12px; color: %2; }
)"_s.arg(css(c.onSurface), css(c.onSurfaceVariant));
}

// Cards drawn by the style sheet (FormCard and RowBox paint themselves with the same values).
QString cardRules(const ThemeColors& c) {
    return u"QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: %3px; }\n"_s.arg(
        css(c.surface), css(c.cardOutline), QString::number(kCardRadius));
}

// Buttons: outlined by default; variant="filled" for the primary action, variant="text" for quiet
// ones, danger="true" for destructive ones.
QString buttonRules(const ThemeColors& c) {
    const QString m = QString::number(kMinButtonSize);
    const QString r = QString::number(kControlRadius);
    return uR"(QPushButton {
    min-height: %1px; min-width: %1px; padding: 0 20px; border-radius: %2px;
    border: 1px solid %3; background: transparent; color: %4; font-weight: 500;
}
QPushButton:hover { background: %5; }
QPushButton:pressed { background: %6; }
QPushButton[focusRing="true"]:focus { border: 2px solid %4; }
QPushButton:disabled { color: %7; border-color: %8; }
QPushButton[variant="filled"] { border: none; background: %4; color: %9; font-weight: 600; }
QPushButton[variant="filled"]:hover { background: %10; }
QPushButton[variant="filled"]:pressed { background: %11; }
QPushButton[variant="filled"][focusRing="true"]:focus { border: 2px solid %12; }
QPushButton[variant="filled"]:disabled { background: %8; color: %7; }
QPushButton[variant="text"] { border: none; padding: 0 12px; }
QPushButton[variant="text"][focusRing="true"]:focus { border: 2px solid %4; }
QPushButton[danger="true"] { color: %13; }
QPushButton[danger="true"]:hover { background: %14; }
QPushButton[variant="text"]:disabled { color: %7; }
)"_s.arg(m, r, css(c.outline), css(c.primary), css(withAlpha(c.primary, 0.08)),
         css(withAlpha(c.primary, 0.14)), css(withAlpha(c.onSurface, 0.38)),
         css(withAlpha(c.onSurface, 0.12)), css(c.onPrimary))
        .arg(css(c.primaryHovered), css(c.primaryPressed), css(c.onSurface), css(c.danger),
             css(withAlpha(c.danger, 0.08)));
}

// Icon buttons: round, 48 x 48.
QString iconButtonRules(const ThemeColors& c) {
    const QString m = QString::number(kMinButtonSize);
    return uR"(QToolButton { min-width: %1px; min-height: %1px; border: none; border-radius: 24px;
    background: transparent; color: %2; }
QToolButton:hover { background: %3; }
QToolButton:pressed { background: %4; }
QToolButton[focusRing="true"]:focus { border: 2px solid %5; }
QToolButton::menu-indicator { image: none; width: 0; }
)"_s.arg(m, css(c.onSurfaceVariant), css(withAlpha(c.onSurface, 0.08)), css(withAlpha(c.onSurface, 0.12)),
         css(c.primary));
}

// Menus and tool tips.
QString menuAndToolTipRules(const ThemeColors& c) {
    return uR"(QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 0; }
QMenu::item { min-height: 48px; padding: 0 24px 0 16px; background: transparent; }
QMenu::item:selected { background: %4; }
QMenu::icon { padding-left: 12px; }
QMenu::separator { height: 1px; background: %3; margin: 6px 0; }
QToolTip { background: %5; color: %6; border: none; border-radius: 4px; padding: 4px 8px; }
)"_s.arg(css(c.surfaceContainer), css(c.onSurface), css(c.outlineVariant), css(withAlpha(c.onSurface, 0.08)),
         css(c.inverseSurface), css(c.inverseOnSurface));
}

// The open list of a drop-down.
QString dropDownListRules(const ThemeColors& c) {
    return uR"(QComboBox QListView { background: %1; color: %2; border: 1px solid %3; outline: none; padding: 4px 0; }
QComboBox QListView::item { min-height: 44px; padding: 0 12px; }
QComboBox QListView::item:hover { background: %4; }
QComboBox QListView::item:selected { background: %5; color: %6; }
)"_s.arg(css(c.surfaceContainer), css(c.onSurface), css(c.outlineVariant), css(withAlpha(c.onSurface, 0.08)),
         css(c.secondaryContainer), css(c.onSecondaryContainer));
}

// Scroll bars: thin and quiet. A scroll area that is a Tab stop of its own (its arrow and page keys
// scroll a text the controls inside it do not cover) carries keyboardScroll="true" and shows a ring.
QString scrollRules(const ThemeColors& c) {
    return uR"(QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px; min-width: 32px; }
QScrollBar::handle:hover { background: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea[keyboardScroll="true"] { border: 2px solid transparent; border-radius: %5px; }
QScrollArea[keyboardScroll="true"][focusRing="true"]:focus { border-color: %4; }
QProgressBar { border: none; background: %3; max-height: 4px; border-radius: 2px; }
QProgressBar::chunk { background: %4; border-radius: 2px; }
)"_s.arg(css(withAlpha(c.onSurface, 0.25)), css(withAlpha(c.onSurface, 0.4)), css(c.secondaryContainer),
         css(c.primary), QString::number(kControlRadius));
}

// The editors inside the outlined fields draw only their text: the field paints the outline and
// the label, which rests where the text goes.
// Matched by a property: a type selector with the field's namespaced class name never matches.
QString bareEditorRules() {
    return u"QLineEdit[bareEditor=\"true\"], QPlainTextEdit[bareEditor=\"true\"] { background: "
           u"transparent; border: none; padding: 0; margin: 0; }\n"_s;
}

// Read-only text areas (the licences in Help): a quiet outline, and the focus ring while they have the
// focus, as a text field shows it. The padding takes up the ring's extra width, so the text never moves.
QString readOnlyTextRules(const ThemeColors& c) {
    return uR"(QPlainTextEdit[readOnly="true"] { border: 1px solid %1; padding: 1px; border-radius: %2px;
    background: %3; }
QPlainTextEdit[readOnly="true"]:focus { border: 2px solid %4; padding: 0; }
)"_s.arg(css(c.outlineVariant), QString::number(kControlRadius), css(c.surface), css(c.primary));
}

// Dialog buttons carry words only, as on Windows: without a desktop theme Fusion would add its
// stock pictures (a pencil on OK, a red cross on Cancel) to the calendar's and the file dialogs'.
QString dialogButtonRules() {
    return u"QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }\n"_s;
}

} // namespace

QString themeStyleSheet(const ThemeColors& c) {
    return headerBarRules(c) + textRoleRules(c) + cardRules(c) + buttonRules(c) + iconButtonRules(c) +
           menuAndToolTipRules(c) + dropDownListRules(c) + scrollRules(c) + bareEditorRules() +
           readOnlyTextRules(c) + dialogButtonRules();
}

void applyTheme(QApplication& app, bool dark) {
    g_current = dark ? &darkThemeColors() : &lightThemeColors();
    // Once per run: with a style sheet installed, style() answers with the style sheet's wrapper, so the
    // name cannot tell whether Fusion is underneath.
    static bool fusionInstalled = false;
    if (!fusionInstalled) {
        if (QStyle* fusion = QStyleFactory::create(u"Fusion"_s))
            QApplication::setStyle(fusion);
        fusionInstalled = true;
    }
    QApplication::setFont(interfaceFont(14));
    QApplication::setPalette(buildPalette(*g_current));
    app.setStyleSheet(themeStyleSheet(*g_current));
    // The style sheet draws focus rings only where the keyboard put the focus.
    trackKeyboardFocus();
}

void applyTheme(QApplication& app) {
    applyTheme(app, systemPrefersDark());
}

} // namespace covenly
