#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace covenly {

// The editor's keyboard shortcuts, shared by the screen that binds them, the tooltips that name them
// and the help window that lists them.
namespace editorkeys {
inline QKeySequence save() {
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}
inline QKeySequence newContract() {
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
inline QKeySequence savedContracts() {
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}
inline QKeySequence exportContract() {
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}
inline QKeySequence exportReviewLog() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
}
inline QKeySequence quit() {
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}
inline QKeySequence help() {
    return QKeySequence(Qt::Key_F1);
}
// Closes the page pushed over the editor (the preview, a comparison), as its back button does.
inline QKeySequence closePage() {
    return QKeySequence(Qt::Key_Escape);
}
} // namespace editorkeys

struct ShortcutRow {
    QKeySequence keys;
    QString description; // looked up
};

// Every shortcut with what it does, in the order the help window lists them.
QList<ShortcutRow> editorShortcutRows();

} // namespace covenly
