#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

namespace covenly {

// One of the header's document actions.
struct TopAction {
    QString label;                  // already looked up: the button's text, or its tooltip with an icon
    std::function<void()> callback; // what the action does
    QString iconName;               // an icon from the theme's set; empty: a text button
    QString description;            // the action's row in the "More" menu, shown unchanged
    QKeySequence shortcut = {};     // named in the button's tooltip; the screen binds the keys
};

} // namespace covenly
