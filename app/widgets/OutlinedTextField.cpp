#include "widgets/OutlinedTextField.h"

#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/FieldOutline.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariantAnimation>

#include <chrono>

namespace covenly {

namespace {

constexpr int kLineEditMargin = 2;
// How long the field shows the limit in the error colour after input was refused there.
constexpr std::chrono::milliseconds kLimitShown{2000};

// The inner editors draw nothing but their text: the field paints the outline and the label.
void makeBare(QWidget* editor) {
    editor->setProperty("bareEditor", true); // the theme's style sheet keeps it transparent
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor->setAutoFillBackground(false);
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(p);
}

bool isDragOrDrop(const QEvent* event) {
    return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
           event->type() == QEvent::Drop;
}

} // namespace

OutlinedTextField::OutlinedTextField(const Options& options, QWidget* parent)
    : QWidget(parent) {
    build(options);
}

void OutlinedTextField::build(const Options& o) {
    m_label = o.label;
    m_hint = o.hint;
    m_maxLength = qMax(0, o.maxLength);
    m_lines = qMax(1, o.lines);
    installAccessibleWidgets();
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    if (m_lines == 1) {
        m_line = new QLineEdit(this);
        makeBare(m_line);
        m_line->setFrame(false);
        m_line->setMaxLength(qMax(m_maxLength, int(o.text.size())));
        m_line->setText(o.text);
        m_line->setCursorPosition(0);
        m_line->installEventFilter(this);
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString& t) {
            updateFloating(true);
            Q_EMIT textEdited(t);
        });
        connect(m_line, &QLineEdit::textChanged, this, [this] {
            updateFloating(true);
            update(); // the count shows at the limit
        });
        setFocusProxy(m_line);
    } else {
        m_plain = new QPlainTextEdit(this);
        makeBare(m_plain);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_plain->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_plain->setTabChangesFocus(true);
        m_plain->document()->setDocumentMargin(0);
        m_plain->viewport()->setAutoFillBackground(false);
        // Lines wrap at the editor's width, yet the plain-text layout sizes its sideways range from
        // the widest line it has laid out, trailing spaces included, and then scrolls into that range
        // to show a caret at the end of a full line: every line's first letters would slide out of
        // view. The text never scrolls sideways, so that range stays empty.
        QScrollBar* sideways = m_plain->horizontalScrollBar();
        connect(sideways, &QScrollBar::rangeChanged, sideways, [sideways] { sideways->setRange(0, 0); });
        m_settingText = true;
        m_plain->setPlainText(o.text);
        m_previousText = o.text;
        m_settingText = false;
        m_plain->installEventFilter(this);
        m_plain->viewport()->installEventFilter(this); // drops arrive at the viewport
        connect(m_plain, &QPlainTextEdit::textChanged, this, &OutlinedTextField::onPlainTextChanged);
        setFocusProxy(m_plain);
    }

    m_floatAnimation = new QVariantAnimation(this);
    m_floatAnimation->setDuration(150);
    m_floatAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_floatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_float = v.toReal();
        update();
    });
    // The editor takes the focus, so it carries the field's name too.
    editor()->setAccessibleName(m_label);
    editor()->setAccessibleDescription(m_hint);
    updateFloating(false);
    updateHint();
    applyDirection();
    // The editor is placed on the first resize, once the field knows its width.
}

void OutlinedTextField::applyDirection() {
    // Text starts at the reading side of the interface, whatever the direction of the text itself: an
    // English name in an Arabic form still lines up with the labels at the right. Each paragraph keeps
    // its own bidi direction.
    const Qt::Alignment side =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    if (m_line) {
        m_line->setAlignment(side | Qt::AlignVCenter);
    } else {
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(side);
        m_plain->document()->setDefaultTextOption(option);
    }
}

QString OutlinedTextField::text() const {
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void OutlinedTextField::setText(const QString& text) {
    if (text == this->text())
        return;
    m_settingText = true;
    if (m_line) {
        // A stored text longer than the limit is shown whole rather than cut behind the user's back.
        m_line->setMaxLength(qMax(m_maxLength, int(text.size())));
        m_line->setText(text);
    } else {
        m_plain->setPlainText(text);
        m_previousText = text;
    }
    m_settingText = false;
    updateFloating(false);
    layoutEditor();
}

void OutlinedTextField::setLabel(const QString& label) {
    m_label = label;
    editor()->setAccessibleName(label);
    update();
}

void OutlinedTextField::setHint(const QString& hint) {
    m_hint = hint;
    editor()->setAccessibleDescription(hint);
    updateHint();
}

void OutlinedTextField::setInputHints(Qt::InputMethodHints hints) {
    editor()->setInputMethodHints(hints);
}

QWidget* OutlinedTextField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

bool OutlinedTextField::isLabelFloating() const {
    return editor()->hasFocus() || !text().isEmpty();
}

int OutlinedTextField::lineHeight() const {
    return qCeil(QFontMetricsF(editor()->font()).height());
}

int OutlinedTextField::contentHeight() const {
    const int minimum = m_lines * lineHeight();
    if (!m_plain)
        return lineHeight();
    // Measure the wrapped lines ourselves: the plain-text layout only lays out what it has shown.
    const qreal width =
        qMax(1, m_plain->viewport()->width() > 0 ? m_plain->viewport()->width()
                                                 : int(FieldOutline::contentRect(rect()).width()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    qreal height = 0;
    for (QTextBlock block = m_plain->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), m_plain->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width - 2 * m_plain->document()->documentMargin() - 1);
            height += line.height();
            ++lines;
        }
        layout.endLayout();
        if (lines == 0)
            height += QFontMetricsF(m_plain->font()).height();
    }
    m_measuredWidth = width;
    m_measuredHeight = qCeil(height) + 2;
    return qMax(minimum, m_measuredHeight);
}

QSize OutlinedTextField::sizeHint() const {
    return QSize(240, FieldOutline::heightFor(contentHeight()));
}

QSize OutlinedTextField::minimumSizeHint() const {
    return QSize(80, FieldOutline::heightFor(contentHeight()));
}

void OutlinedTextField::layoutEditor() {
    const QRectF c = FieldOutline::contentRect(rect(), 0, 0, layoutDirection());
    const int h = m_plain ? contentHeight() : lineHeight() + 4;
    QRect r(qRound(c.left()), qRound(c.top() + (c.height() - h) / 2), qRound(c.width()), h);
    if (m_plain)
        r.moveTop(qRound(c.top()));
    else
        r.adjust(-kLineEditMargin, 0, kLineEditMargin, 0); // QLineEdit keeps 2 px at each side
    editor()->setGeometry(r);
    if (m_plain) {
        m_plain->verticalScrollBar()->setValue(0);
        const int ch = contentHeight();
        if (ch != m_lastContentHeight) {
            m_lastContentHeight = ch;
            updateGeometry();
        }
    }
}

void OutlinedTextField::updateFloating(bool animate) {
    const qreal target = isLabelFloating() ? 1.0 : 0.0;
    if (qFuzzyCompare(target + 1, m_float + 1) && m_floatAnimation->state() != QAbstractAnimation::Running)
        return;
    m_floatAnimation->stop();
    if (!animate || !isVisible()) {
        m_float = target;
        update();
        return;
    }
    m_floatAnimation->setStartValue(m_float);
    m_floatAnimation->setEndValue(target);
    m_floatAnimation->start();
}

void OutlinedTextField::updateHint() {
    // Like the label, the hint belongs to a focused field: an unfocused empty field shows its label in
    // the hint's place.
    const QString shown = editor()->hasFocus() ? m_hint : QString();
    if (m_line)
        m_line->setPlaceholderText(shown);
    else
        m_plain->setPlaceholderText(shown);
}

void OutlinedTextField::enforceMaxLength() {
    const QString now = m_plain->toPlainText();
    // A stored text over the limit may stay as long as it is; it only may not grow.
    const qsizetype limit = qMax(qsizetype(m_maxLength), m_previousText.size());
    if (now.size() <= limit)
        return;
    // The inserted stretch lies between the parts the old and the new text have in common.
    const QString& old = m_previousText;
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(old.size(), now.size());
    while (prefix < shorter && old.at(prefix) == now.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    const qsizetype insertEnd = now.size() - suffix;
    qsizetype keepEnd = insertEnd - qMin(now.size() - limit, insertEnd - prefix);
    // Never keep half of a surrogate pair.
    if (keepEnd > prefix && now.at(keepEnd - 1).isHighSurrogate())
        --keepEnd;
    showLimitReached();
    m_enforcing = true;
    QTextCursor cursor(m_plain->document());
    cursor.joinPreviousEditBlock();
    cursor.setPosition(int(keepEnd));
    cursor.setPosition(int(insertEnd), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_enforcing = false;
    QTextCursor caret = m_plain->textCursor();
    caret.setPosition(int(keepEnd));
    m_plain->setTextCursor(caret);
}

// The single-line editor drops what does not fit by itself; this tells beforehand whether it will.
bool OutlinedTextField::refusesAtLimit(QEvent* event) const {
    QString inserted;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste))
            inserted = QGuiApplication::clipboard()->text();
        else if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !key->text().isEmpty() &&
                 key->text().at(0).isPrint())
            inserted = key->text();
        break;
    }
    case QEvent::InputMethod:
        inserted = static_cast<QInputMethodEvent*>(event)->commitString();
        break;
    case QEvent::Drop:
        inserted = static_cast<QDropEvent*>(event)->mimeData()->text();
        break;
    default:
        break;
    }
    if (inserted.isEmpty())
        return false;
    const qsizetype kept = m_line->text().size() - m_line->selectedText().size();
    return kept + inserted.size() > m_line->maxLength();
}

bool OutlinedTextField::movedByVisiblePage(const QKeyEvent* key) {
    const bool down = key->key() == Qt::Key_PageDown;
    if (!m_plain || (!down && key->key() != Qt::Key_PageUp) ||
        (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        return false;
    }
    const int page = m_plain->viewport()->visibleRegion().boundingRect().height();
    if (page <= 0) {
        return false;
    }
    const QRect caret = m_plain->cursorRect();
    const QPoint target(caret.center().x(), caret.center().y() + (down ? page : -page));
    const auto mode =
        key->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    QTextCursor cursor = m_plain->textCursor();
    if (target.y() < 0) {
        cursor.movePosition(QTextCursor::Start, mode);
    } else if (target.y() >= m_plain->viewport()->height()) {
        cursor.movePosition(QTextCursor::End, mode);
    } else {
        cursor.setPosition(m_plain->cursorForPosition(target).position(), mode);
    }
    m_plain->setTextCursor(cursor);
    return true;
}

void OutlinedTextField::showLimitReached() {
    m_limitReached = true;
    m_limitTimer.start(kLimitShown);
    update();
}

void OutlinedTextField::onPlainTextChanged() {
    m_measuredWidth = -1;
    if (m_enforcing)
        return;
    if (!m_settingText)
        enforceMaxLength();
    const QString now = m_plain->toPlainText();
    const bool changed = now != m_previousText;
    m_previousText = now;
    updateFloating(true);
    layoutEditor();
    update(); // the count shows at the limit
    if (!m_settingText && changed)
        Q_EMIT textEdited(now);
}

void OutlinedTextField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FieldOutline::State s;
    s.label = m_label;
    s.floatProgress = m_float;
    s.focused = editor()->hasFocus();
    s.hovered = m_hovered;
    s.enabled = isEnabled();
    s.alignLabelTop = m_plain != nullptr;
    // A text at the limit is valid: its count is quiet. Only a refused key turns the field red.
    s.error = m_limitReached;
    if (m_limitReached || (m_maxLength > 0 && text().size() >= m_maxLength))
        s.counter = QStringLiteral("%1/%2").arg(text().size()).arg(m_maxLength);
    FieldOutline::paint(p, this, s);
}

void OutlinedTextField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutEditor();
}

void OutlinedTextField::changeEvent(QEvent* event) {
    // A style change (every polish) leaves the text's measure alone; font and direction changes do not.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        if (event->type() == QEvent::LayoutDirectionChange)
            applyDirection();
        m_lastContentHeight = -1;
        m_measuredWidth = -1;
        layoutEditor();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

bool OutlinedTextField::eventFilter(QObject* watched, QEvent* event) {
    // A dragged file or link is not text for a field: its address, line break included, would be typed
    // in and saved. Refused here, the drag goes on to the widgets around the field (the Party A card
    // takes an image as the logo).
    if ((watched == editor() || (m_plain && watched == m_plain->viewport())) && isDragOrDrop(event) &&
        static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
        event->ignore();
        return true;
    }
    if (watched == editor()) {
        if (m_line && refusesAtLimit(event))
            showLimitReached();
        // The editor is as tall as its text, so its own Page Down goes to the end: a page is the part of
        // the field in view, and the scrolling around the field follows the caret there.
        if (event->type() == QEvent::KeyPress && movedByVisiblePage(static_cast<QKeyEvent*>(event)))
            return true;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            updateFloating(true);
            updateHint();
            update();
            break;
        case QEvent::Resize:
            if (m_plain)
                QMetaObject::invokeMethod(
                    this, [this] { layoutEditor(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OutlinedTextField::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void OutlinedTextField::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void OutlinedTextField::mousePressEvent(QMouseEvent* event) {
    // A click on the outline or the label puts the caret in the editor.
    editor()->setFocus(Qt::MouseFocusReason);
    if (m_line)
        m_line->end(false);
    QWidget::mousePressEvent(event);
}

} // namespace covenly
