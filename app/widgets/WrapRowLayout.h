#pragma once

#include <QLayout>
#include <QList>

namespace covenly {

// Lays its items out in lines, each item at its preferred size and centred in the height of its line,
// wrapping to the next line when the width runs out; mirrored in a right-to-left layout.
class WrapRowLayout : public QLayout {
public:
    WrapRowLayout(QWidget* parent, int spacing);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

} // namespace covenly
