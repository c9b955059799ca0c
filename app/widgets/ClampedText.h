#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace covenly {

// Text over at most a few lines, the last one cut with an ellipsis when the text needs more room. One
// line keeps its text's width as its size hint and, unlike a QLabel, can shrink below it; more lines wrap
// to the width they are given. Each line reads in the interface's direction and sits at the start of the
// screen's. The colour is asked for at paint time, so a theme switch needs no rebuild.
class ClampedText : public QWidget {
    Q_OBJECT

public:
    using ColorSource = std::function<QColor()>;
    enum class Tone { Primary, Secondary };

    ClampedText(QString text, const QFont& font, int maxLines, ColorSource color, QWidget* parent = nullptr);
    // In the theme's text colour of the tone.
    ClampedText(QString text, const QFont& font, int maxLines, Tone tone, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The lines as they are drawn at the current width, joined by line feeds.
    QString shownText() const { return lines(width()).join(u'\n'); }
    QColor color() const { return color_(); }

    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString singleLine(int width) const;
    QStringList lines(int width) const;

    QString text_;
    int maxLines_;
    ColorSource color_;
};

} // namespace covenly
