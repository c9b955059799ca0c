#pragma once

#include <QWidget>

namespace covenly {

// Text wrapped over at most a few lines, the last one cut with an ellipsis when the text needs more.
// Each line reads in its own direction and sits at the start of the screen's.
class ClampedText : public QWidget {
    Q_OBJECT

public:
    enum class Tone { Primary, Secondary };

    ClampedText(QString text, QFont font, int maxLines, Tone tone, QWidget* parent = nullptr);

    QString text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList lines(int width) const;

    QString text_;
    int maxLines_;
    Tone tone_;
};

} // namespace covenly
