#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QFont;
class QPalette;

namespace covenly {

// The colour tokens of one theme. Every custom widget paints with these, and the Fusion palette and the
// application style sheet are generated from them, so a theme switch is one call to applyTheme().
struct ThemeColors {
    bool dark = false;

    QColor seed;             // #099FD5, the colour the scheme is derived from
    QColor primary;          // filled buttons, focus outlines, selected controls
    QColor onPrimary;        // text and icons on primary
    QColor primaryHovered;   // a filled button under the pointer: a step away from its label's colour
    QColor primaryPressed;   // a filled button held down: a further step
    QColor primaryContainer; // hover and pressed tints of primary elements
    QColor onPrimaryContainer;
    QColor secondaryContainer; // selected chips and segments
    QColor onSecondaryContainer;
    QColor error; // field errors
    QColor onError;
    QColor surface;              // cards, fields, sheets
    QColor onSurface;            // ordinary text and icons
    QColor onSurfaceVariant;     // secondary text: labels, hints, the maker line
    QColor surfaceContainer;     // menus, pop-ups, the bottom sheet
    QColor surfaceContainerHigh; // hovered rows, the snackbar's inverse counterpart
    QColor inverseSurface;       // the transient bottom message
    QColor inverseOnSurface;
    QColor inversePrimary; // action text on the transient bottom message
    QColor background;     // the page behind the cards and the header bar
    QColor outline;        // field and outlined-button outlines
    QColor outlineVariant; // dividers; card outlines use cardOutline
    QColor cardOutline;    // outlineVariant at 60 % opacity
    QColor scrim;          // the dimmed window behind a modal sheet
    QColor danger;         // error notices, destructive buttons
    QColor notice;         // informational notices
    QColor attention;      // the update badge's orange, dark enough on the light page to read
};

// The two fixed tables.
const ThemeColors& lightThemeColors();
const ThemeColors& darkThemeColors();

// The theme applyTheme() last installed (the light one before the first call).
const ThemeColors& currentThemeColors();
bool isDarkTheme();

// Corner radii and sizes shared by the style sheet and the custom widgets.
inline constexpr int kCardRadius = 14;
inline constexpr int kControlRadius = 10;
inline constexpr int kMinButtonSize = 48;

// The interface font family, registered from :/assets/fonts.
inline constexpr const char* kInterfaceFontFamily = "Public Sans";

// Registers the four Public Sans files from the resource with the font database, and the named fallback
// files of every other script (ThemeFonts.h). Returns false when no Public Sans file could be
// registered (the platform's default font is used then). Safe to call more than once.
bool registerInterfaceFonts();

// The interface font at a size in logical pixels and a weight (400, 600, 700, 800), with the family list
// of the interface language. The application font is interfaceFont(14).
QFont interfaceFont(int pixelSize = 14, int weight = 400);

// Whether the operating system asks for dark mode right now. COVENLY_THEME=light|dark overrides it, so
// screenshots and tests can choose a theme.
bool systemPrefersDark();
// Records what the operating system asks for; ThemeWatcher calls it as it learns the setting.
void setSystemPrefersDark(bool dark);
// Whether a palette is a dark one (light text on a dark window).
bool platformPaletteIsDark(const QPalette& palette);

// Installs the Fusion style, a palette and the style sheet built from the tokens of the chosen theme.
void applyTheme(QApplication& app, bool dark);
// The same for the operating system's current setting (systemPrefersDark()).
void applyTheme(QApplication& app);

// The style sheet applyTheme() installs, for the given colours.
QString themeStyleSheet(const ThemeColors& colors);

} // namespace covenly
