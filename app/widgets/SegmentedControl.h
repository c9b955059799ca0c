#pragma once

#include <QStringList>
#include <QWidget>

namespace covenly {

// A row of connected segments with exactly one selected; the selected one is filled and shows a check
// mark. Arrow keys move the selection, following the reading direction.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& labels, int current = 0, QWidget* parent = nullptr);

    int count() const { return int(m_labels.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index); // does not emit activated
    // Chooses a segment as the user would (assistive technology pressing it); emits activated.
    void chooseAsUser(int index) { choose(index); }
    QString label(int index) const { return m_labels.value(index); }
    // The rectangle of a segment in widget coordinates, mirrored in right-to-left.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose a different segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int segmentAt(const QPoint& pos) const;
    void choose(int index);

    QStringList m_labels;
    int m_current = 0;
    int m_hovered = -1;
    int m_pressed = -1;
};

} // namespace covenly
