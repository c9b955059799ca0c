#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCalendarWidget;
class QDialogButtonBox;

namespace covenly {

class IconButton;

// The toolkit's date picker: a calendar limited to 2000-01-01 .. 2100-01-01, in the default locale's
// language, first day of week and reading direction.
class CalendarDialog : public QDialog {
    Q_OBJECT

public:
    static QDate firstSelectableDate() { return QDate(2000, 1, 1); }
    static QDate lastSelectableDate() { return QDate(2100, 1, 1); }

    CalendarDialog(const QDate& initial, const QString& title, QWidget* parent = nullptr);
    QDate selectedDate() const;
    QCalendarWidget* calendar() const { return m_calendar; }

private:
    void styleCalendar();

    QCalendarWidget* m_calendar;
    QDialogButtonBox* m_buttons;
};

// A read-only boxed date in the text field's outline: the label floats in the outline, the value is the
// formatter's text for the stored date text. Clicking it (or Space / Return) opens the calendar on the
// parser's date for the text, or on today. Clearable fields with a value show a clear button instead of
// the calendar icon.
class DateField : public QWidget {
    Q_OBJECT

public:
    using Formatter = std::function<QString(const QString& storedText)>;
    using Parser = std::function<std::optional<QDate>(const QString& storedText)>;

    struct Options {
        QString label = {};       // already looked up
        QString value = {};       // the stored text, ISO 8601 calendar date or empty
        Formatter formatter = {}; // shown text for a stored text; default: the text itself
        Parser parser = {};       // the calendar's initial date; default: a strict ISO 8601 date
        bool clearable = false;
        QString clearToolTip = {}; // tooltip of the clear button
        bool trailingIcon = true;  // false: neither calendar icon nor clear button
    };

    explicit DateField(Options options, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value); // does not emit
    QString displayText() const;
    QString label() const { return m_options.label; }
    bool isClearable() const { return m_options.clearable; }
    bool showsClearButton() const;
    IconButton* clearButton() const { return m_clear; }

    // The dialog while it is open (for tests and for closing it from outside).
    CalendarDialog* openDialog() const { return m_dialog; }
    // The date the calendar opens on for the current value.
    QDate initialDate() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // Opens the calendar without blocking; the result arrives as valueEdited.
    void openCalendar();

Q_SIGNALS:
    // The user picked a date (ISO 8601 text) or cleared the field (empty text).
    void valueEdited(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateTrailing();

    Options m_options;
    QString m_value;
    IconButton* m_clear = nullptr;
    QPointer<CalendarDialog> m_dialog;
};

} // namespace covenly
