#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

namespace covenly {

// Keeps what the keyboard works on inside a scroll area in view. A control that takes the focus from the
// keyboard (Tab, a shortcut, a rebuilt row handing it on) is scrolled into view, and inside a text editor
// the caret is followed as it moves: the multi-line fields grow with their text instead of scrolling
// themselves, so only the scroll area around them can keep the caret visible. A click leaves the
// position alone, since what was clicked is in view already, and so does a window getting its focus back.
//
// What is shown is followed while the layouts settle (a field grows by a line, a moved row takes its new
// height, a notice above pushes it down), until the user scrolls or the keyboard moves on.
class FocusInView : public QObject {
    Q_OBJECT

public:
    // Follows the focus inside `area` from now on; the follower belongs to the area.
    static void follow(QScrollArea* area);
    // Scrolls the scroll area around `widget` so that it shows, or its top part when it is taller than
    // the view; nothing when the widget lies in no scroll area.
    static void reveal(QWidget* widget);

    // Space kept in view around what is revealed, in logical pixels.
    static constexpr int kMargin = 16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusInView(QScrollArea* area);
    static FocusInView* of(QScrollArea* area);

    void onFocusChanged(QWidget* old, QWidget* now);
    // Shows `box` (none: only the caret) and the focused editor's caret from now on.
    void show(QWidget* box, bool caret);
    void stop();
    void showNow();
    void showRect(QWidget* owner, const QRect& rect);
    void watchUpFrom(QWidget* widget);
    QWidget* focusInside() const;

    QScrollArea* area_;
    bool following_ = false;
    QMetaObject::Connection caretMoves_;
    QPointer<QWidget> box_;
    bool caret_ = false;
    // The shown widgets and those around them up to the area's column: a move or resize of any of them
    // moves what is shown.
    QList<QPointer<QWidget>> watched_;
};

} // namespace covenly
