#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace covenly {

// A card spanning the form's width: surface colour, no elevation, corner radius 14 and a 1-px outline.
// The title in weight 700, an optional subtitle in the secondary text style, then the content.
class FormCard : public QFrame {
    Q_OBJECT

public:
    // Title and subtitle are shown as given (already looked up); an empty subtitle shows none.
    explicit FormCard(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_content; }
    void addWidget(QWidget* widget);
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_content;
};

// An outlined box with corner radius 10 around one list row.
class RowBox : public QFrame {
    Q_OBJECT

public:
    explicit RowBox(QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_content; }
    void addWidget(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
};

} // namespace covenly
