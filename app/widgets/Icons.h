#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace covenly {

enum class IconStyle { Filled, Outlined };

// An icon from :/assets/icons/<style>/<name>.svg, drawn in one colour at size x size logical pixels for
// the screen's device pixel ratio. Unknown names give a null pixmap (and a warning once). Results are
// cached, so calling this from paint code is cheap.
QPixmap themedPixmap(const QString& name, const QColor& color, int size, IconStyle style = IconStyle::Filled);

// The same as a QIcon, with a dimmed disabled state, for buttons and menus.
QIcon themedIcon(const QString& name, const QColor& color, int size = 24,
                 IconStyle style = IconStyle::Filled);

// Whether the icon exists in the resource.
bool hasThemedIcon(const QString& name, IconStyle style = IconStyle::Filled);

} // namespace covenly
