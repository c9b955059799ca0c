#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace covenly {

// A boxed notice: the danger colour with an error-outline icon for errors, the notice colour with an
// info-outline icon otherwise. The box is filled with its colour at 8 %, outlined with it at 40 %, and
// the text wraps over as many lines as it needs.
class NoticeBox : public QFrame {
    Q_OBJECT

public:
    // text is shown as given (already looked up by the caller).
    NoticeBox(const QString& text, bool isError, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isError() const { return m_isError; }
    void setError(bool isError);

    // The colour the box is drawn in for the current theme.
    QColor boxColor() const;
    QLabel* textLabel() const { return m_text; }
    QLabel* iconLabel() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    QLabel* m_icon;
    QLabel* m_text;
    bool m_isError;
};

} // namespace covenly
