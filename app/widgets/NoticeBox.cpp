/*
 * Shows an icon beside wrapping text in a rounded, tinted box. The error flag picks both icon and
 * colour through boxColor(), which asks the current theme each time. Painting therefore follows
 * the theme by itself, while the icon's pixmap has its colour baked in and must be rebuilt by
 * refresh() when the flag or the theme changes.
 */
#include "widgets/NoticeBox.h"

#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {
constexpr int kRadius = 10;
constexpr int kPadding = 12;
constexpr int kGap = 10;
constexpr int kIconSize = 20;
} // namespace

NoticeBox::NoticeBox(const QString& text, bool isError, QWidget* parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(asLabelText(text), this))
    , m_isError(isError) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kGap);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_text->setProperty("textRole", u"body"_s);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    setAccessibleName(text);
    refresh();
}

QString NoticeBox::text() const {
    return fromLabelText(m_text->text());
}

void NoticeBox::setText(const QString& text) {
    // The label holds the converted text, which text() converts back; the accessible name gets the
    // text as given. Keep both in step here and in the constructor.
    m_text->setText(asLabelText(text));
    setAccessibleName(text);
}

void NoticeBox::setError(bool isError) {
    m_isError = isError;
    refresh();
}

QColor NoticeBox::boxColor() const {
    const ThemeColors& c = currentThemeColors();
    return m_isError ? c.danger : c.notice;
}

void NoticeBox::refresh() {
    m_icon->setPixmap(
        themedPixmap(m_isError ? u"error_outline"_s : u"info"_s, boxColor(), kIconSize, IconStyle::Outlined));
    update();
}

void NoticeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = boxColor();
    fill.setAlphaF(0.08f);
    QColor border = boxColor();
    border.setAlphaF(0.40f);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // A 1 px pen is centred on its path, so half a pixel of inset keeps the stroke inside: at
    // width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

bool NoticeBox::event(QEvent* event) {
    // The event is not consumed; the base class still handles it afterwards.
    if (isThemeChangeEvent(event))
        refresh();
    return QFrame::event(event);
}

} // namespace covenly
