#pragma once

#include "base/Clock.h"

#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QVariantAnimation;

namespace covenly {

// A dense outlined text input with a label that floats into the outline while the field has focus or
// text. Single-line, or multi-line showing at least `lines` lines and growing with its text. Input
// beyond maxLength (counted in UTF-16 units) is not accepted: a key, paste or drop that would pass it
// shows the limit in the error colour for a moment instead. A text at the limit shows its count ("60/60")
// in the muted colour; below the limit no counter is shown. The hint shows
// while the field is empty and focused. The field keeps its own text, caret and selection: it only takes a
// new text through setText().
class OutlinedTextField : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString label = {}; // already looked up
        QString text = {};
        QString hint = {}; // already looked up
        int maxLength = 400;
        int lines = 1;
    };

    // With designated initializers: OutlinedTextField({.label = l, .text = t, .maxLength = 120}).
    explicit OutlinedTextField(const Options& options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text); // does not emit textEdited
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString hint() const { return m_hint; }
    void setHint(const QString& hint);
    int maxLength() const { return m_maxLength; }
    int minimumLines() const { return m_lines; }
    bool isMultiLine() const { return m_lines > 1; }

    // Keyboard hints for the platform's input method (e-mail address, ...).
    void setInputHints(Qt::InputMethodHints hints);

    // True while the label sits in the outline (focused or not empty).
    bool isLabelFloating() const;
    // True for a moment after input was refused at the length limit, while the field shows it.
    bool isShowingLimitReached() const { return m_limitReached; }

    // The editor inside: a QLineEdit or a QPlainTextEdit. For focus chains and tests.
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* plainTextEdit() const { return m_plain; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user changed the text (typing, pasting, cutting, undo); never for setText().
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build(const Options& options);
    void updateFloating(bool animate);
    void updateHint();
    void layoutEditor();
    void applyDirection();
    int contentHeight() const;
    int lineHeight() const;
    void enforceMaxLength();
    bool refusesAtLimit(QEvent* event) const;
    // Page Up / Page Down in a multi-line field; false for any other key.
    bool movedByVisiblePage(const QKeyEvent* key);
    void showLimitReached();
    void onPlainTextChanged();

    QString m_label;
    QString m_hint;
    int m_maxLength = 400;
    int m_lines = 1;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QVariantAnimation* m_floatAnimation = nullptr;
    bool m_limitReached = false;
    ClockTimer m_limitTimer{[this] {
        m_limitReached = false;
        update();
    }};
    qreal m_float = 0;
    bool m_hovered = false;
    bool m_settingText = false;
    bool m_enforcing = false;
    int m_lastContentHeight = -1;
    mutable int m_measuredWidth = -1; // contentHeight() for this width and the current text...
    mutable int m_measuredHeight = 0; // ...is this; a text or font change clears it
    QString m_previousText; // multi-line: the text before the last change, to find what was inserted
};

} // namespace covenly
