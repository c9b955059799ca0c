#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVariantAnimation;

namespace covenly {

// A modal sheet that rises from the bottom edge of a window and dims the window behind it. It opens at
// 60 % of the window height and can be dragged between 25 % and 95 %; the content scrolls together with
// the drag (a drag or wheel first raises the sheet to its highest, then scrolls; back down it first
// scrolls to the top, then lowers the sheet). Dragging it to the bottom, a click outside it, Escape or the
// back action close it. The sheet deletes itself once closed.
//
// Assistive technology sees it as a modal dialog named by its accessible name, and while it is open the
// window shows only the sheet and what lies above it; the controls behind it leave the tree. The keyboard
// stays in the sheet: Tab and Shift+Tab go round its controls, never onto the sheet or its scroll area.
class BottomSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kOpenFraction = 0.60;
    static constexpr qreal kMinFraction = 0.25;
    static constexpr qreal kMaxFraction = 0.95;
    static constexpr int kMaxWidth = 640;

    // Covers window's top-level window; call open() to show it.
    explicit BottomSheet(QWidget* window);
    ~BottomSheet() override;

    // The sheet takes ownership of content, which scrolls inside it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QWidget* panel() const { return m_panel; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Shows the sheet and gives the keyboard to `focus`, or to the content's first control when none.
    void open(QWidget* focus = nullptr);
    // The controls of the sheet that Tab reaches, in Tab order.
    QList<QWidget*> tabStops() const;
    bool isOpen() const { return m_open; }
    // Share of the window height the sheet takes, at rest between kMinFraction and kMaxFraction.
    qreal heightFraction() const { return m_fraction; }
    void setHeightFraction(qreal fraction);

public Q_SLOTS:
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    // Moves the sheet and its content by a drag of dy pixels (positive: upwards).
    void dragBy(qreal dy, bool allowBelowMinimum);
    void endDrag();
    void onFocusChanged(QWidget* old, QWidget* now);
    bool handlesDragFrom(QObject* watched) const;

    QWidget* m_host;
    QWidget* m_panel;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_previousFocus;
    QVariantAnimation* m_slide;
    qreal m_fraction = kOpenFraction;
    qreal m_slideProgress = 1;
    bool m_open = false;
    bool m_pressing = false;
    bool m_dragging = false;
    qreal m_lastDragY = 0;
    qreal m_pressY = 0;
};

} // namespace covenly
