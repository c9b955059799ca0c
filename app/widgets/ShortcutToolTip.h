#pragma once

#include <QKeySequence>
#include <QString>

namespace covenly {

// A control's tooltip naming its keyboard shortcut, "Save (Ctrl+S)", with the keys written as the
// platform writes them. Without keys the label alone.
QString shortcutToolTip(const QString& label, const QKeySequence& keys);

} // namespace covenly
