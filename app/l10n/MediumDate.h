#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace covenly {

// The weekday, month and day of a date in the locale's own order and names ("Sat, Mar 14" in English,
// "Sa., 14. März" in German). Qt has no such medium form without the year, so each language's
// pattern is kept here.
QString mediumDateText(QDate date, const QLocale& locale = QLocale());

} // namespace covenly
