#include "widgets/Cards.h"

#include "theme/TextRole.h"
#include "theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace covenly {

FormCard::FormCard(const QString& title, const QString& subtitle, QWidget* parent)
    : QFrame(parent) {
    // Not capped at the size hint: the hint cannot know the width, so content that wraps (a row of
    // buttons, a long subtitle) would be squeezed under a cap. The column's closing stretch takes any
    // room left over, so the card still keeps to the height its content asks for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(0);
    m_title = makeLabel(title, TextRole::Title, this);
    outer->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        outer->addSpacing(4);
        m_subtitle = makeLabel(subtitle, TextRole::Secondary, this);
        outer->addWidget(m_subtitle);
    }
    outer->addSpacing(14);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    outer->addLayout(m_content);
}

void FormCard::addWidget(QWidget* widget) {
    m_content->addWidget(widget);
}

void FormCard::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.cardOutline, 1));
    p.setBrush(c.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}

RowBox::RowBox(QWidget* parent)
    : QFrame(parent) {
    // Not capped at the size hint, for the same reason as the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(12, 12, 12, 12);
    m_content->setSpacing(10);
}

void RowBox::addWidget(QWidget* widget) {
    m_content->addWidget(widget);
}

void RowBox::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.outlineVariant, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kControlRadius, kControlRadius);
}

} // namespace covenly
