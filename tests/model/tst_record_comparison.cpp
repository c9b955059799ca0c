/*
 * Checks how two contract records are compared and how the differences are put into words.
 * compareRecords returns lists of changed fields, sections and feedback items, and
 * changeSummaryEnglish turns them into one line. compareWords, which is also tested alone, splits
 * two texts into runs that are the same, added or removed. The helpers at the top write these
 * results as short strings, so that a table row can state what it expects and a failure can be
 * read directly.
 */
#include "model/ContractJson.h"
#include "model/RecordComparison.h"
#include "model/SampleContract.h"

#include <QTest>

// Lets a whole record be a table column; like any specialisation of a Qt template, it has to stand
// outside the namespace.
Q_DECLARE_METATYPE(covenly::ContractRecord)

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

ContractRecord baseRecord() {
    // The blank record carries today's date, which the next line replaces with a fixed one. The
    // table and the test body each call this function, and their results must be equal.
    ContractRecord r = blankContract();
    r.effectiveDate = u"2026-03-01"_s;
    r.contractNumber = u"CTR-0007"_s;
    r.partyBEmail = u"ops@acme.test"_s;
    r.clauses = {{u"Scope"_s, u"Party A designs the new website in five weeks."_s},
                 {u"Fees"_s, u"The fee is 4,000 dollars, half on signing."_s},
                 {u"Ownership"_s, u"The client owns the final files once paid."_s}};
    r.feedback = {{u"2026-03-02"_s, u"Fees"_s, u"Can we pay in three parts?"_s, u"Open"_s, QString()},
                  {u"2026-03-03"_s, u"Scope"_s, u"Add a blog page."_s, u"In review"_s, QString()}};
    return r;
}

// A long text of distinct sentences, so that a changed word stands among many unchanged ones.
QString longText(const QString& word) {
    // The number goes into both places of each sentence, so no two are alike. The payment sentence
    // lands at index 30, with 30 unchanged sentences on either side.
    QStringList sentences;
    for (int i = 0; i < 60; ++i)
        sentences << u"Clause part %1 applies to every deliverable of phase %1."_s.arg(i);
    sentences.insert(30, u"Payment is due within %1 days."_s.arg(word));
    return sentences.join(u' ');
}

// "same [-removed-] {+added+}", the runs of a marked text in reading order.
QString marks(const MarkedText& text) {
    // Same runs keep their own spaces, while marked runs are trimmed and get one space after the
    // closing bracket. A missing space before a bracket therefore shows that the run before it
    // ended without one.
    QString out;
    for (const TextSpan& span : text) {
        switch (span.kind) {
        case TextSpan::Kind::Same:
            out += span.text;
            break;
        case TextSpan::Kind::Added:
            out += u"{+"_s + span.text.trimmed() + u"+} "_s;
            break;
        case TextSpan::Kind::Removed:
            out += u"[-"_s + span.text.trimmed() + u"-] "_s;
            break;
        }
    }
    return out.trimmed();
}

// The switch has no default, so a compiler can warn when a kind is added. The return after it is
// reached only by a value outside the enumeration.
const char* kindName(SectionChange::Kind kind) {
    switch (kind) {
    case SectionChange::Kind::Added:
        return "added";
    case SectionChange::Kind::Removed:
        return "removed";
    case SectionChange::Kind::Moved:
        return "moved";
    case SectionChange::Kind::Changed:
        return "changed";
    }
    return "";
}

// One line per section change: "changed 1>1 heading body moved".
QStringList describeSections(const RecordComparison& c) {
    QStringList out;
    // A section that exists on one side only has no index on the other, shown as a dash: "removed
    // 1>-" or "added ->2".
    const auto index = [](std::optional<qsizetype> i) { return i ? QString::number(*i) : u"-"_s; };
    for (const SectionChange& s : c.sections) {
        QString line =
            QString::fromLatin1(kindName(s.kind)) + u' ' + index(s.beforeIndex) + u'>' + index(s.afterIndex);
        // The flags are written apart from the kind, because a section can be both rewritten and
        // moved and still has only one kind.
        if (s.headingChanged)
            line += u" heading"_s;
        if (s.bodyChanged)
            line += u" body"_s;
        if (s.moved)
            line += u" moved"_s;
        out << line;
    }
    return out;
}

QStringList describeFeedback(const RecordComparison& c) {
    QStringList out;
    // A removed item is named by its older text, as there is no newer one; the others are named by
    // the newer text.
    for (const FeedbackChange& f : c.feedback) {
        switch (f.kind) {
        case FeedbackChange::Kind::Added:
            out << u"added "_s + f.after.text;
            break;
        case FeedbackChange::Kind::Removed:
            out << u"removed "_s + f.before.text;
            break;
        case FeedbackChange::Kind::Changed:
            out << u"changed "_s + f.after.text + (f.statusChanged ? u" status"_s : QString()) +
                       (f.resolutionChanged ? u" resolution"_s : QString());
            break;
        }
    }
    return out;
}

// The order is that of the comparison, and the keys are the JSON names, such as template.
QStringList fieldKeys(const RecordComparison& c) {
    QStringList keys;
    for (const FieldChange& f : c.fields)
        keys << f.key;
    return keys;
}

} // namespace

class RecordComparisonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comparesPairs_data() {
        QTest::addColumn<ContractRecord>("after");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("feedback");

        // Each block below changes its own copy of this record. The table stores the newer side
        // only, and the test builds the older side again with baseRecord().
        const ContractRecord base = baseRecord();
        QTest::newRow("identical") << base << u"No differences."_s << QStringList() << QStringList()
                                   << QStringList();
        {
            // A copy through JSON, a new version label and note and another list of versions: still the same.
            ContractRecord r = deepCopy(base);
            r.versionLabel = u"Version 4"_s;
            r.versionNote = u"after the call"_s;
            r.versions.append({u"Version 1"_s, QString(), {}, Json::object()});
            QTest::newRow("only which copy it is")
                << r << u"No differences."_s << QStringList() << QStringList() << QStringList();
        }
        {
            ContractRecord r = base;
            // Only the title differs and the section keeps its place, so neither body nor moved
            // may show up in the description.
            r.clauses[0].title = u"Scope of work"_s;
            QTest::newRow("renamed section")
                << r << u"1 section changed"_s << QStringList{u"changed 0>0 heading"_s} << QStringList()
                << QStringList();
        }
        {
            // Renamed and lightly rewritten: matched by its words, not taken for a new section.
            ContractRecord r = base;
            r.clauses[1] = {u"Payment"_s, u"The fee is 4,000 dollars, half on signing and half on launch."_s};
            QTest::newRow("renamed and rewritten")
                << r << u"1 section changed"_s << QStringList{u"changed 1>1 heading body"_s} << QStringList()
                << QStringList();
        }
        {
            ContractRecord r = base;
            // The third section goes to the front. The other two shift from 0 and 1 to 1 and 2 but
            // keep their order, so they must not be reported as moved.
            r.clauses.move(2, 0);
            QTest::newRow("moved section") << r << u"1 section moved"_s << QStringList{u"moved 2>0 moved"_s}
                                           << QStringList() << QStringList();
        }
        {
            ContractRecord r = base;
            r.clauses.move(0, 2);
            // The index is the one after the move. An edited section counts as changed in the
            // summary even though it also moved, and the move is left to the flag.
            r.clauses[2].body = u"Party A designs the new website in six weeks."_s;
            QTest::newRow("moved and edited")
                << r << u"1 section changed"_s << QStringList{u"changed 0>2 body moved"_s} << QStringList()
                << QStringList();
        }
        {
            ContractRecord r = base;
            // Runs of white space count as one space and outer white space not at all, in clause
            // bodies as well as in fields.
            r.clauses[1].body = u"  The fee is\n4,000   dollars,\thalf on signing.  "_s;
            r.partyBEmail = u" ops@acme.test "_s;
            QTest::newRow("white space only")
                << r << u"No differences."_s << QStringList() << QStringList() << QStringList();
        }
        {
            ContractRecord r = base;
            r.clauses.removeAt(1);
            // The new section takes index 2 after the removal. Ownership slides from 2 to 1, which
            // is not a move, and the removed section is listed before the added one.
            r.clauses.append({u"Confidentiality"_s, u"Neither party shares the other's secrets."_s});
            QTest::newRow("added and removed section")
                << r << u"1 section added, 1 section removed"_s
                << QStringList{u"removed 1>-"_s, u"added ->2"_s} << QStringList() << QStringList();
        }
        {
            ContractRecord r = base;
            r.partyBEmail = u"legal@acme.test"_s;
            r.templateName = u"modern"_s;
            r.logo = u"iVBORw0KGgo="_s;
            QTest::newRow("fields") << r << u"3 fields changed"_s << QStringList()
                                    << QStringList{u"partyBEmail"_s, u"template"_s, u"logo"_s}
                                    << QStringList();
        }
        {
            ContractRecord r = base;
            r.feedback.removeAt(0);
            r.feedback.append(
                {u"2026-03-05"_s, u"Timeline"_s, u"Launch before May?"_s, u"Open"_s, QString()});
            // After the removal, index 0 is the item about the blog page. Its text is unchanged,
            // so it is matched with its older self and reported as changed, not as one item
            // removed and another added.
            r.feedback[0].status = u"Resolved"_s;
            r.feedback[0].resolution = u"Blog page added to phase 2."_s;
            QTest::newRow("feedback added, removed and settled")
                << r << u"1 feedback item added, 1 feedback item removed, 1 feedback item changed"_s
                << QStringList() << QStringList()
                << QStringList{u"removed Can we pay in three parts?"_s,
                               u"changed Add a blog page. status resolution"_s,
                               u"added Launch before May?"_s};
        }
        {
            ContractRecord r = base;
            // The summary keeps a fixed order of sections, fields and feedback, with a semicolon
            // between these groups. Within a group the parts are separated by commas, as in the
            // row for added and removed sections.
            r.clauses.clear();
            r.feedback.clear();
            r.agreementTitle = u"Website"_s;
            QTest::newRow("everything gone")
                << r << u"3 sections removed; 1 field changed; 2 feedback items removed"_s
                << QStringList{u"removed 0>-"_s, u"removed 1>-"_s, u"removed 2>-"_s}
                << QStringList{u"agreementTitle"_s}
                << QStringList{u"removed Can we pay in three parts?"_s, u"removed Add a blog page."_s};
        }
    }

    void comparesPairs() {
        QFETCH(ContractRecord, after);
        QFETCH(QString, summary);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, feedback);
        const RecordComparison c = compareRecords(baseRecord(), after);
        QCOMPARE(changeSummaryEnglish(c), summary);
        QCOMPARE(describeSections(c), sections);
        QCOMPARE(fieldKeys(c), fields);
        QCOMPARE(describeFeedback(c), feedback);
        // identical() has to agree with the three lists, so a difference that is in none of them,
        // such as another version label, does not count.
        QCOMPARE(c.identical(), c.fields.isEmpty() && c.sections.isEmpty() && c.feedback.isEmpty());
    }

    void marksTheWordsThatChanged() {
        ContractRecord before = baseRecord();
        ContractRecord after = before;
        before.clauses[1].body = longText(u"thirty"_s);
        after.clauses[1].body = longText(u"forty-five"_s);
        const RecordComparison c = compareRecords(before, after);
        QCOMPARE(c.sections.size(), 1);
        const MarkedText& body = c.sections[0].body;
        // One deletion among 61 sentences shows that the unchanged ones on both sides were
        // matched.
        QCOMPARE(marks(body).count(u"[-"_s), 1);
        QVERIFY(marks(body).contains(u"Payment is due within [-thirty-] {+forty-five+} days."_s));
        // Read as the older text, the runs give it back word for word; read as the newer, the newer one.
        QString older;
        QString newer;
        for (const TextSpan& span : body) {
            // A run that is the same on both sides goes into both texts; the other two kinds go
            // into one each.
            if (span.kind != TextSpan::Kind::Added)
                older += span.text;
            if (span.kind != TextSpan::Kind::Removed)
                newer += span.text;
        }
        // Words are compared here, not characters, since the white space in the runs need not
        // match the original.
        QVERIFY(sameWords(older, before.clauses[1].body));
        QVERIFY(sameWords(newer, after.clauses[1].body));

        // Shortened, the changed sentence keeps its neighbours and the long runs around it shrink.
        const QString shown = marks(condensed(body, 6));
        QVERIFY(shown.startsWith(u"\u2026 "_s));
        QVERIFY(shown.endsWith(u"\u2026"_s));
        QVERIFY(shown.contains(u"Payment is due within [-thirty-] {+forty-five+} days."_s));
        // Each side has 30 sentences of more than 50 characters, over 1,500 in all, so a result
        // this short is possible only if both long runs were cut.
        QVERIFY(shown.size() < 200);
    }

    // A replaced run reads deletion first, whichever text is longer and in every script.
    void putsTheDeletionBeforeTheInsertion_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("marked");
        // Full stops and commas belong to the word they touch: "6,000" and "5,730." are whole
        // words that differ. Nothing after USD is shared, so one deletion is followed by one
        // insertion.
        QTest::newRow("Latin, older longer")
            << u"USD 6,000 in all."_s << u"USD 5,730."_s << u"USD [-6,000 in all.-] {+5,730.+}"_s;
        QTest::newRow("Latin, newer longer")
            << u"USD 6,000."_s << u"USD 5,730 in all."_s << u"USD [-6,000.-] {+5,730 in all.+}"_s;
        // The third word is shared and splits the change into two marks. It ends the newer text
        // and so has no space after it, which is why the last mark follows it directly.
        QTest::newRow("Arabic, older longer") << u"المبلغ ستة آلاف دولار فقط"_s << u"المبلغ خمسة آلاف"_s
                                              << u"المبلغ [-ستة-] {+خمسة+} آلاف[-دولار فقط-]"_s;
        QTest::newRow("Hebrew, older longer")
            << u"הסכום שישה אלף דולר"_s << u"הסכום חמישה"_s << u"הסכום [-שישה אלף דולר-] {+חמישה+}"_s;
    }
    void putsTheDeletionBeforeTheInsertion() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, marked);
        QCOMPARE(marks(compareWords(before, after)), marked);
    }

    // Only a marked word with no space after it, followed by a word marked the other way, runs into it.
    void findsMarkedWordsThatRunTogether() {
        // The changed word ends both texts, so nothing separates the removed "form." from the
        // added "page.".
        const MarkedText lastWord = compareWords(u"a contact form."_s, u"a contact page."_s);
        QCOMPARE(marks(lastWord), u"a contact [-form.-] {+page.+}"_s);
        QList<bool> together;
        for (qsizetype i = 0; i < lastWord.size(); ++i)
            together.append(runsIntoNextMark(lastWord, i));
        // There are three runs: the shared start, the deletion and the insertion. Only the
        // deletion touches a mark of the other kind; the last run has no next one.
        QCOMPARE(together, QList<bool>({false, true, false}));

        // In the middle of a text the space after 30 belongs to the marked run and keeps it apart
        // from 45.
        const MarkedText middleWord = compareWords(u"net 30 days"_s, u"net 45 days"_s);
        for (qsizetype i = 0; i < middleWord.size(); ++i)
            QVERIFY(!runsIntoNextMark(middleWord, i));
    }

    void keepsLineBreaksBetweenWords() {
        const MarkedText words = compareWords(u"One two\n\nthree"_s, u"One  2\nthree"_s);
        // The helper trims marked runs, so the line break behind the 2 cannot be seen here; the
        // check on the newer text below covers it.
        QCOMPARE(marks(words), u"One [-two-] {+2+} three"_s);
        QString newer;
        for (const TextSpan& span : words) {
            if (span.kind != TextSpan::Kind::Removed)
                newer += span.text;
        }
        // The line break comes from the newer text, not the blank line of the older one, and the
        // two spaces after One have become one.
        QCOMPARE(newer, u"One 2\nthree"_s);
    }

    void comparesTheSampleWithItsEditedCopy() {
        // A whole contract: only the touched parts are reported.
        const ContractRecord sample = sampleContract();
        ContractRecord edited = deepCopy(sample);
        // Appended to the copy only. The sample must stay as it was, which relies on deepCopy
        // sharing nothing with it.
        edited.clauses[0].body += u" Hosting is included for one year."_s;
        edited.clauses.swapItemsAt(1, 2);
        const RecordComparison c = compareRecords(sample, edited);
        QCOMPARE(c.fields.size(), 0);
        QCOMPARE(c.feedback.size(), 0);
        // One entry is for the longer first section and one for the swap: when two neighbours
        // change places, moving one past the other explains it, so only one is reported.
        QCOMPARE(describeSections(c).size(), 2);
        // The added sentence is the last run of the body, and its leading space is trimmed away
        // inside the mark.
        QVERIFY(marks(c.sections[0].body).endsWith(u"{+Hosting is included for one year.+}"_s));
    }
};

} // namespace covenly

QTEST_GUILESS_MAIN(covenly::RecordComparisonTest)
#include "tst_record_comparison.moc"
