/*
 * Formats a date without its year from a table of patterns built on the first call, with the
 * locale supplying the day and month names.
 */
#include "l10n/MediumDate.h"

#include <QHash>

namespace covenly {

using namespace Qt::StringLiterals;

// The quotes in the Portuguese pattern keep "de" literal; otherwise its d would be read as the
// day.
QString mediumDateText(QDate date, const QLocale& locale) {
    // The weekday, month and day in each language's own order.
    static const QHash<QLocale::Language, QString> patterns{
        {QLocale::English, u"ddd, MMM d"_s},
        {QLocale::German, u"ddd, d. MMM"_s},
        {QLocale::French, u"ddd d MMM"_s},
        {QLocale::Spanish, u"ddd, d MMM"_s},
        {QLocale::Portuguese, u"ddd, d 'de' MMM"_s},
        {QLocale::Russian, u"ddd, d MMM"_s},
        {QLocale::Japanese, u"M月d日(ddd)"_s},
        {QLocale::Chinese, u"M月d日ddd"_s},
        {QLocale::Korean, u"MMM d일 (ddd)"_s},
        {QLocale::Turkish, u"d MMM ddd"_s},
        {QLocale::Bangla, u"ddd d MMM"_s},
        {QLocale::Arabic, u"ddd، d MMM"_s},
        {QLocale::Urdu, u"ddd، d MMM"_s},
    };
    // The table is keyed by language alone, so British English is also month first. A language
    // without an entry, such as Italian, gets the default pattern with its own names.
    return locale.toString(date, patterns.value(locale.language(), u"ddd, d MMM"_s));
}

} // namespace covenly
