#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

namespace covenly {

// One line of text that is cut with an ellipsis when it gets less room than it asks for. Unlike a
// QLabel it can shrink below its text's width, and it takes its colour from the current theme at
// paint time, so a theme switch needs no rebuild.
class ElidedText : public QWidget {
    Q_OBJECT

public:
    using ColorSource = std::function<QColor()>;

    ElidedText(QString text, const QFont& font, ColorSource color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The text as it is drawn at the current width.
    QString shownText() const;
    QColor color() const { return color_(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    ColorSource color_;
};

} // namespace covenly
