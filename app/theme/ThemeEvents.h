#pragma once

#include <QEvent>

namespace covenly {

// Whether an event means that the theme may have changed: applyTheme() installs a new palette and style
// sheet, which reach every widget as one of these. Widgets that cache tinted icons redraw them then.
inline bool isThemeChangeEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        return true;
    default:
        return false;
    }
}

} // namespace covenly
