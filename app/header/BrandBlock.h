#pragma once

#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace covenly {

class ClampedText;

// The product's name block at the start of the header: the brand mark, a 12-pixel gap, and a column
// with the product name (cut with an ellipsis when there is no room) over the maker line. The two
// texts are the product's own and read the same in every language.
class BrandBlock : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMarkSize = 32;
    static constexpr int kMarkRadius = 8;
    static constexpr int kMarkIconSize = 20;
    static constexpr int kGap = 12;

    explicit BrandBlock(QWidget* parent = nullptr);

    QWidget* mark() const { return mark_; }
    ClampedText* productName() const { return name_; }
    ClampedText* makerLine() const { return maker_; }

private:
    QWidget* mark_;
    ClampedText* name_;
    ClampedText* maker_;
};

// The brand mark: a white handshake on a rounded square of the brand colour, scaled to the box.
void paintBrandMark(QPainter& painter, const QRectF& box);

// The brand mark at the usual icon sizes, for the window and the task bar.
QIcon brandMarkIcon();

} // namespace covenly
