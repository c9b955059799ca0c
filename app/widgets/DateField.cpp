/*
 * Shows a stored date text in an outlined field and lets the user change it through a calendar
 * dialog. The text in m_value is the single source: the formatter turns it into what is shown, the
 * parser into the date the calendar opens on. An accepted dialog or the clear button rewrites it,
 * then refreshes the trailing button, the painting and the accessibility notice before valueEdited
 * goes out. The dialog is opened without blocking, and m_dialog is set for as long as it is up,
 * which both prevents a second one and keeps the field looking focused.
 */
#include "widgets/DateField.h"

#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/Buttons.h"
#include "widgets/FieldOutline.h"
#include "widgets/Icons.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {
constexpr int kIconSize = 24;
constexpr int kTrailing = 40;
} // namespace

CalendarDialog::CalendarDialog(const QDate& initial, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(title);
    const QLocale locale;
    setLocale(locale);
    m_calendar->setLocale(locale);
    m_calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    // The range is set before the selection, so the selected date is held to these limits from the
    // start.
    m_calendar->setDateRange(firstSelectableDate(), lastSelectableDate());
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumSize(340, 300);
    m_calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(m_calendar);
    layout->addWidget(m_buttons);
    for (auto [which, variant] :
         {std::pair{QDialogButtonBox::Ok, u"filled"_s}, std::pair{QDialogButtonBox::Cancel, u"text"_s}}) {
        if (QPushButton* button = m_buttons->button(which)) {
            // A style sheet does not re-evaluate a widget when a dynamic property changes, so the
            // button is unpolished and polished again for the variant to take effect.
            button->setProperty("variant", variant);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
    }
    styleCalendar();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a day, by double click or Enter, accepts the dialog just as the Ok button does.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

// The calendar's own parts (navigation bar, month and year buttons, day grid) in the theme's colours.
void CalendarDialog::styleCalendar() {
    // Colours are copied into the style sheet and text formats here, once per dialog, unlike the
    // field itself, which reads them at each paint.
    const ThemeColors& c = currentThemeColors();
    QColor hover = c.onSurface;
    hover.setAlphaF(0.08f);
    // The parts are addressed by the object names Qt gives them inside the calendar. The hover
    // colour is written with its alpha, which the plain name() of the other colours leaves out.
    m_calendar->setStyleSheet(uR"(
#qt_calendar_navigationbar { background: %1; border: none; min-height: 48px; }
#qt_calendar_navigationbar QToolButton { color: %2; font-size: 15px; font-weight: 600; border-radius: 18px;
    min-width: 36px; min-height: 36px; padding: 0 8px; }
#qt_calendar_navigationbar QToolButton:hover { background: %3; }
#qt_calendar_navigationbar QSpinBox { color: %2; background: %1; border: 1px solid %4; border-radius: 6px; }
QCalendarWidget QAbstractItemView { background: %1; color: %2; outline: none;
    selection-background-color: %5; selection-color: %6; font-size: 14px; }
QCalendarWidget QAbstractItemView:disabled { color: %7; }
)"_s.arg(c.surface.name(), c.onSurface.name(), hover.name(QColor::HexArgb), c.outline.name(),
         c.primary.name(), c.onPrimary.name(), c.outlineVariant.name()));
    QTextCharFormat header;
    header.setForeground(c.onSurfaceVariant);
    header.setFontWeight(QFont::DemiBold);
    m_calendar->setHeaderTextFormat(header);
    QTextCharFormat days;
    days.setForeground(c.onSurface);
    // Each weekday gets the same format, which replaces the red that QCalendarWidget uses for
    // weekends by default.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        m_calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), days);
    // The arrows point along the reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Only one arrow picture is loaded; the other is its horizontal mirror image. In a
    // right-to-left layout the two swap places, so "previous" points to the right.
    const QPixmap back = themedPixmap(u"arrow_back"_s, c.onSurfaceVariant, 20);
    const QPixmap forward = QPixmap::fromImage(back.toImage().mirrored(true, false));
    if (auto* prev = m_calendar->findChild<QToolButton*>(u"qt_calendar_prevmonth"_s))
        prev->setIcon(QIcon(rtl ? forward : back));
    if (auto* next = m_calendar->findChild<QToolButton*>(u"qt_calendar_nextmonth"_s))
        next->setIcon(QIcon(rtl ? back : forward));
}

QDate CalendarDialog::selectedDate() const {
    return m_calendar->selectedDate();
}

// m_value is copied from m_options and not from the parameter, which has been moved from; this
// relies on m_options being declared before m_value.
DateField::DateField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_value(m_options.value) {
    installAccessibleWidgets();
    // Both functions are filled in here when absent, so later calls need no check for an empty
    // std::function.
    if (!m_options.formatter)
        m_options.formatter = [](const QString& text) { return text; };
    if (!m_options.parser)
        m_options.parser = [](const QString& text) -> std::optional<QDate> {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_options.label);
    // The button exists only when the field is clearable and has a trailing icon; otherwise
    // m_clear stays null, and the code that uses it tests for that.
    if (m_options.clearable && m_options.trailingIcon) {
        m_clear = new IconButton(u"clear"_s, m_options.clearToolTip, this);
        m_clear->setFixedSize(36, 36);
        m_clear->setIconSize(QSize(20, 20));
        // The size appears in the fixed size and again in this style sheet, so change both
        // together. The radius of 18 is half of 36, which makes a circle.
        m_clear->setStyleSheet(u"QToolButton { min-width: 36px; min-height: 36px; border-radius: 18px; }"_s);
        connect(m_clear, &QToolButton::clicked, this, [this] {
            m_value.clear();
            updateTrailing();
            update();
            notifyShownValueChanged(this, displayText());
            Q_EMIT valueEdited(QString());
        });
    }
    updateTrailing();
}

void DateField::setValue(const QString& value) {
    m_value = value;
    updateTrailing();
    update();
    notifyShownValueChanged(this, displayText());
}

QString DateField::displayText() const {
    return m_options.formatter(m_value);
}

bool DateField::showsClearButton() const {
    // Asks for visibility relative to this field, so the answer is right even before the window is
    // shown.
    return m_clear && m_clear->isVisibleTo(this);
}

QDate DateField::initialDate() const {
    const std::optional<QDate> parsed = m_options.parser(m_value);
    // A missing or invalid date falls back to today, and the result is then held to the calendar's
    // range: a stored 1999-05-01 opens on 2000-01-01.
    QDate d = parsed && parsed->isValid() ? *parsed : QDate::currentDate();
    return qBound(CalendarDialog::firstSelectableDate(), d, CalendarDialog::lastSelectableDate());
}

void DateField::updateTrailing() {
    if (!m_clear)
        return;
    // The button's visibility follows the value, so this has to run after each change of m_value;
    // its position depends on the size and the layout direction.
    m_clear->setVisible(!m_value.isEmpty());
    const QRectF outline = FieldOutline::outlineRect(rect());
    // In a field 200 wide the outline ends at 199.5, so the button starts at 199 - 6 - 36 = 157.
    // Mirrored for right-to-left, it starts at 7.
    QRect r(int(outline.right()) - 6 - m_clear->width(), int(outline.center().y()) - m_clear->height() / 2,
            m_clear->width(), m_clear->height());
    m_clear->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
}

QSize DateField::sizeHint() const {
    return QSize(200, FieldOutline::heightFor(qCeil(QFontMetricsF(font()).height())));
}

QSize DateField::minimumSizeHint() const {
    return QSize(96, FieldOutline::heightFor(qCeil(QFontMetricsF(font()).height())));
}

void DateField::openCalendar() {
    if (m_dialog)
        return;
    auto* dialog = new CalendarDialog(initialDate(), m_options.label, window());
    // The dialog deletes itself on closing. Its parent is the window, so it can outlive this
    // field; passing the field as context to the connections below drops them if the field goes
    // first.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    // QDialog emits accepted before finished, so the new value is stored and announced while
    // m_dialog is still set. A cancelled dialog reaches only the second handler and leaves the
    // value alone.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        m_value = dialog->selectedDate().toString(Qt::ISODate);
        updateTrailing();
        update();
        notifyShownValueChanged(this, displayText());
        Q_EMIT valueEdited(m_value);
    });
    // The repaint removes the focused look that the open dialog gave the field.
    connect(dialog, &QDialog::finished, this, [this] {
        m_dialog = nullptr;
        update();
    });
    dialog->open();
}

void DateField::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    FieldOutline::State s;
    s.label = m_options.label;
    // The label is permanently in its floating position, since the field has no resting state with
    // the label inside.
    s.floatProgress = 1;
    // Keyboard focus moves to the dialog while it is open, so the open dialog counts as focus too.
    s.focused = hasFocus() || m_dialog;
    s.hovered = underMouse();
    s.enabled = isEnabled();
    const bool trailing = m_options.trailingIcon;
    s.trailingInset = trailing ? kTrailing : 0;
    FieldOutline::paint(p, this, s);

    const QRectF content =
        FieldOutline::contentRect(rect(), 0, trailing ? kTrailing - 8 : 0, layoutDirection());
    QColor textColor = c.onSurface;
    if (!isEnabled())
        textColor.setAlphaF(0.38f);
    p.setFont(font());
    p.setPen(textColor);
    p.drawText(content, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
               fontMetrics().elidedText(displayText(), Qt::ElideRight, int(content.width())));

    // The calendar icon and the clear button share the trailing end, so the icon is painted only
    // while the button is hidden.
    if (trailing && !showsClearButton()) {
        const QRectF outline = FieldOutline::outlineRect(rect());
        QRect icon(int(outline.right()) - FieldOutline::kPaddingX - kIconSize + 2,
                   int(outline.center().y()) - kIconSize / 2, kIconSize, kIconSize);
        icon = QStyle::visualRect(layoutDirection(), rect(), icon);
        p.drawPixmap(
            icon, themedPixmap(u"calendar_today"_s, c.onSurfaceVariant, kIconSize - 4, IconStyle::Outlined));
    }
}

void DateField::mouseReleaseEvent(QMouseEvent* event) {
    // The release must happen inside the field, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        openCalendar();
    QWidget::mouseReleaseEvent(event);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        openCalendar();
        // Returning here consumes the key; other keys go to the base class, which lets them travel
        // on to the parent.
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DateField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateTrailing();
}

bool DateField::event(QEvent* event) {
    // paintEvent() reads the hover state through underMouse(), so a repaint on entering and
    // leaving is enough.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    // A change of direction need not resize the field, so the clear button has to be mirrored from
    // here.
    if (event->type() == QEvent::LayoutDirectionChange)
        updateTrailing();
    return QWidget::event(event);
}

} // namespace covenly
