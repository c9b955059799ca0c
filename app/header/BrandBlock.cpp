/*
 * Lays out the brand mark beside the two product texts and draws the mark itself. One painting
 * function serves both the header widget and the window icon, with its measures scaled from the
 * 32-pixel design size, so the two cannot drift apart.
 */
#include "header/BrandBlock.h"

#include "theme/Theme.h"
#include "widgets/ClampedText.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace covenly {
namespace {

using namespace Qt::StringLiterals;

// The brand colour is the product's, not the theme's: it stays the same in the dark theme.
const QColor kBrandColor(0x06, 0x81, 0xAE);

class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(BrandBlock::kMarkSize, BrandBlock::kMarkSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBrandMark(painter, rect());
    }
};

// The text styles of the block: the theme's medium title at weight 700 and its smallest label.
QFont productNameFont() {
    // Letter spacing is absolute, in pixels, and does not grow with the font size.
    QFont font = interfaceFont(16, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.15);
    return font;
}

QFont makerLineFont() {
    QFont font = interfaceFont(11, 500);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

BrandBlock::BrandBlock(QWidget* parent)
    : QWidget(parent) {
    mark_ = new BrandMark(this);
    // Shown as built: the product name and the maker line are never translated.
    name_ = new ClampedText(u"Covenly"_s, productNameFont(), 1, ClampedText::Tone::Primary, this);
    maker_ = new ClampedText(u"by Brindle"_s, makerLineFont(), 1, ClampedText::Tone::Secondary, this);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(name_);
    column->addWidget(maker_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    // The text column takes all spare width and gives it up first; the mark has a fixed size.
    row->addLayout(column, 1);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(u"Covenly by Brindle"_s);
}

void paintBrandMark(QPainter& painter, const QRectF& box) {
    // The scale comes from the width alone, so the box is expected to be square. A 48-pixel box
    // gives 1.5: a corner radius of 12 and an icon of 30.
    const qreal scale = box.width() / BrandBlock::kMarkSize;
    // Saved and restored so that the caller's render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(box, BrandBlock::kMarkRadius * scale, BrandBlock::kMarkRadius * scale);
    painter.fillPath(square, kBrandColor);

    const int iconSize = qRound(BrandBlock::kMarkIconSize * scale);
    const QPixmap icon = themedPixmap(u"handshake"_s, Qt::white, iconSize);
    const QRectF iconBox(box.center().x() - iconSize / 2.0, box.center().y() - iconSize / 2.0, iconSize,
                         iconSize);
    // The source is the pixmap's full pixel area, so one with more pixels than iconSize is scaled
    // into the box and not cropped.
    painter.drawPixmap(iconBox, icon, QRectF(icon.rect()));
    painter.restore();
}

QIcon brandMarkIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined; clearing it keeps the area outside the rounded
        // corners transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintBrandMark(painter, QRectF(0, 0, size, size));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace covenly
