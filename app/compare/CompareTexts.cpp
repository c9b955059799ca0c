/*
 * Turns the results of a comparison into words and markup for display. Kinds, field keys and logo
 * changes become labels looked up through uiText, while a MarkedText becomes either rich text or
 * one line of speech. The compare page passes the same spans to both forms, so what is seen and
 * what is read aloud come from one source. The functions keep no state of their own and can be
 * called in any order.
 */
#include "compare/CompareTexts.h"

#include "text/UiText.h"

namespace covenly {

using namespace Qt::StringLiterals;

QString sectionKindText(SectionChange::Kind kind) {
    switch (kind) {
    case SectionChange::Kind::Added:
        return uiText(u"Added"_s);
    case SectionChange::Kind::Removed:
        return uiText(u"Removed"_s);
    case SectionChange::Kind::Moved:
        return uiText(u"Moved"_s);
    // Leaves the switch for the shared return below, which also gives any value outside the enum a
    // text.
    case SectionChange::Kind::Changed:
        break;
    }
    return uiText(u"Changed"_s);
}

QString feedbackKindText(FeedbackChange::Kind kind) {
    switch (kind) {
    case FeedbackChange::Kind::Added:
        return uiText(u"Added"_s);
    case FeedbackChange::Kind::Removed:
        return uiText(u"Removed"_s);
    case FeedbackChange::Kind::Changed:
        break;
    }
    return uiText(u"Changed"_s);
}

QString fieldLabelText(const QString& key) {
    const QString partyA = uiText(u"Party A (you)"_s) + u" \u00b7 "_s;
    const QString partyB = uiText(u"Party B (client)"_s) + u" \u00b7 "_s;
    // Any key that does not start with partyA gets the Party B prefix, so call this only for party
    // keys: partyAEmail gives "Party A (you) · Email".
    const auto party = [&](const QString& rest) {
        return key.startsWith(u"partyA"_s) ? partyA + rest : partyB + rest;
    };
    if (key == u"agreementType"_s)
        return uiText(u"Agreement type"_s);
    if (key == u"contractNumber"_s)
        return uiText(u"Contract number"_s);
    if (key == u"agreementTitle"_s)
        return uiText(u"Agreement title"_s);
    if (key == u"effectiveDate"_s)
        return uiText(u"Effective date"_s);
    if (key == u"endDate"_s)
        return uiText(u"End date"_s);
    if (key == u"jurisdiction"_s)
        return uiText(u"Jurisdiction"_s);
    if (key == u"partyAName"_s)
        return party(uiText(u"Business name"_s));
    if (key == u"partyBName"_s)
        return party(uiText(u"Name or company"_s));
    if (key.endsWith(u"Representative"_s))
        return party(uiText(u"Representative"_s));
    if (key.endsWith(u"Email"_s))
        return party(uiText(u"Email"_s));
    if (key.endsWith(u"Address"_s))
        return party(uiText(u"Address"_s));
    if (key == u"partyASignatory"_s)
        return uiText(u"Party A signatory"_s);
    if (key == u"partyASignatoryTitle"_s)
        return uiText(u"Party A title"_s);
    if (key == u"partyBSignatory"_s)
        return uiText(u"Party B signatory"_s);
    if (key == u"partyBSignatoryTitle"_s)
        return uiText(u"Party B title"_s);
    if (key == u"accentColor"_s)
        return uiText(u"Accent colour (hex)"_s);
    if (key == u"template"_s)
        return uiText(u"Template"_s);
    if (key == u"logo"_s)
        return uiText(u"Logo"_s);
    // A key with no label here is shown as it is, so a new field still appears in the list.
    return key;
}

// Expects two differing values: an empty `before` is tested first and reads as added whatever
// `after` holds.
QString logoChangeText(const QString& before, const QString& after) {
    if (before.isEmpty())
        return uiText(u"Logo added"_s);
    return after.isEmpty() ? uiText(u"Logo removed"_s) : uiText(u"Logo replaced"_s);
}

QString markedHtml(const MarkedText& text, const QColor& inserted, const QColor& deleted) {
    QString html;
    // Escaping comes first; the other way round, the inserted br tags would be escaped too and
    // show as text.
    const auto escaped = [](const QString& s) { return s.toHtmlEscaped().replace(u'\n', u"<br>"_s); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TextSpan& span = text[i];
        if (span.kind == TextSpan::Kind::Same) {
            html += escaped(span.text);
            continue;
        }
        // The space after the last marked word is left unmarked, so the mark ends with the word.
        const QString words = span.text.trimmed();
        // For "net 30 " the words are "net 30" and this is the single space after them. A span of
        // spaces alone has no words, so all of it lands here, unmarked.
        const QString after = span.text.mid(span.text.indexOf(words) + words.size());
        const bool added = span.kind == TextSpan::Kind::Added;
        // One arg() call fills all three places in a single pass, so a "%1" typed in the
        // contract's text is not taken for a placeholder.
        html += u"<span style=\"color:%1; text-decoration:%2;\">%3</span>"_s.arg(
                    (added ? inserted : deleted).name(), added ? u"underline"_s : u"line-through"_s,
                    escaped(words)) +
                escaped(after) + (runsIntoNextMark(text, i) ? u" "_s : QString());
    }
    return html;
}

QString markedSpoken(const MarkedText& text) {
    QString spoken;
    for (const TextSpan& span : text) {
        const QString words = span.text.simplified();
        switch (span.kind) {
        case TextSpan::Kind::Same:
            spoken += span.text;
            break;
        case TextSpan::Kind::Added:
            spoken += u' ' + uiText(u"inserted: {text}"_s, {{u"text"_s, words}}) + u' ';
            break;
        case TextSpan::Kind::Removed:
            spoken += u' ' + uiText(u"deleted: {text}"_s, {{u"text"_s, words}}) + u' ';
            break;
        }
    }
    // Collapses the doubled spaces left around the marks, and line breaks too: "Pay in ", removed
    // "30", added "45", " days" reads "Pay in deleted: 30 inserted: 45 days".
    return spoken.simplified();
}

} // namespace covenly
