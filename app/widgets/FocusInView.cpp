#include "widgets/FocusInView.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace covenly {

namespace {

// The control the user sees for a focused widget: a field for the editor it hands its focus to.
QWidget* controlOf(QWidget* focus) {
    QWidget* parent = focus->parentWidget();
    return parent && parent->focusProxy() == focus ? parent : focus;
}

// Calls `moved` whenever the caret of a text editor moves; no connection for other widgets.
template <typename F> QMetaObject::Connection onCaretMoved(QWidget* widget, QObject* context, F moved) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        return QObject::connect(line, &QLineEdit::cursorPositionChanged, context, moved);
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        return QObject::connect(plain, &QPlainTextEdit::cursorPositionChanged, context, moved);
    }
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        return QObject::connect(rich, &QTextEdit::cursorPositionChanged, context, moved);
    }
    return {};
}

QScrollArea* scrollAreaAround(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(widget)) {
            return area;
        }
    }
    return nullptr;
}

} // namespace

FocusInView::FocusInView(QScrollArea* area)
    : QObject(area)
    , area_(area) {
    // The user scrolling (wheel, keys, the bar) takes over from the follower.
    connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, this, &FocusInView::stop);
}

FocusInView* FocusInView::of(QScrollArea* area) {
    if (auto* existing = area->findChild<FocusInView*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new FocusInView(area);
}

void FocusInView::follow(QScrollArea* area) {
    FocusInView* follower = of(area);
    if (follower->following_) {
        return;
    }
    follower->following_ = true;
    connect(qApp, &QApplication::focusChanged, follower,
            [follower](QWidget* old, QWidget* now) { follower->onFocusChanged(old, now); });
}

void FocusInView::reveal(QWidget* widget) {
    if (QScrollArea* area = widget ? scrollAreaAround(widget) : nullptr) {
        FocusInView* follower = of(area);
        follower->show(widget, follower->caret_);
    }
}

QWidget* FocusInView::focusInside() const {
    QWidget* focus = QApplication::focusWidget();
    QWidget* content = area_->widget();
    return focus && content && content->isAncestorOf(focus) ? focus : nullptr;
}

void FocusInView::onFocusChanged(QWidget* old, QWidget* now) {
    disconnect(caretMoves_);
    if (!now || now != focusInside()) {
        stop();
        return;
    }
    caretMoves_ = onCaretMoved(now, this, [this] { show(nullptr, true); });
    // A click puts the focus where the pointer is, in view already; scrolling would pull the spot away.
    // A window that gets the focus back (none had it) shows the form where the user left it.
    if (!old || QGuiApplication::mouseButtons() != Qt::NoButton) {
        stop();
        return;
    }
    show(controlOf(now), true);
}

void FocusInView::show(QWidget* box, bool caret) {
    stop();
    box_ = box;
    caret_ = caret;
    if (box) {
        watchUpFrom(box);
    }
    if (QWidget* focus = caret ? focusInside() : nullptr) {
        watchUpFrom(focus);
    }
    showNow();
}

void FocusInView::stop() {
    for (const QPointer<QWidget>& w : std::as_const(watched_)) {
        if (w) {
            w->removeEventFilter(this);
        }
    }
    watched_.clear();
    box_ = nullptr;
    caret_ = false;
}

void FocusInView::watchUpFrom(QWidget* widget) {
    for (QWidget* w = widget; w && w != area_->viewport(); w = w->parentWidget()) {
        if (!watched_.contains(w)) {
            w->installEventFilter(this);
            watched_.append(w);
        }
    }
}

bool FocusInView::eventFilter(QObject* watched, QEvent* event) {
    // The layouts placing what is shown, or the column growing so that it can be scrolled to (the column
    // itself moves only as it scrolls).
    const bool moved = event->type() == QEvent::Move && watched != area_->widget();
    if (moved || event->type() == QEvent::Resize) {
        showNow();
    }
    return QObject::eventFilter(watched, event);
}

void FocusInView::showNow() {
    if (box_ && box_->isVisible()) {
        showRect(box_, box_->rect());
    }
    // The caret last: inside a field taller than the view it is what must show.
    QWidget* focus = caret_ ? focusInside() : nullptr;
    if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
        const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (caret.isValid()) {
            showRect(focus, caret);
        }
    }
}

void FocusInView::showRect(QWidget* owner, const QRect& rect) {
    QWidget* content = area_->widget();
    if (!content || !content->isAncestorOf(owner)) {
        return;
    }
    // The columns this serves scroll up and down only.
    QScrollBar* bar = area_->verticalScrollBar();
    const int top = owner->mapTo(content, rect.topLeft()).y() - kMargin;
    const int bottom = owner->mapTo(content, rect.bottomLeft()).y() + 1 + kMargin;
    const int view = area_->viewport()->height();
    int value = bar->value();
    if (bottom - top > view || top < value) {
        value = top;
    } else if (bottom > value + view) {
        value = bottom - view;
    }
    bar->setValue(value);
}

} // namespace covenly
