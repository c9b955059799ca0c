/*
 * Tests the tool's diff command by running it on small contracts written into one temporary
 * folder, which is also its working folder, so that files can be given by bare name. Each test
 * starts from the same base contract and changes a known part of a copy, which makes the expected
 * differences countable. The exit code carries the answer: 0 for equal, 1 for different, and 2 or
 * more for a failure. Text output, PDF output, versions saved inside a file and the names given to
 * the two sides are all covered.
 */
#include "CovenlyProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Returns a new object at each call, so a test may change its copy without touching the other
// side. Its lack of a version label matters below, where the sides are then named after their
// files.
QJsonObject contract() {
    QJsonObject c{{u"contractNumber"_s, u"CTR-0042"_s},
                  {u"agreementTitle"_s, u"Brand refresh"_s},
                  {u"partyAName"_s, u"Northstar"_s},
                  {u"partyBName"_s, u"Acme"_s},
                  {u"partyBEmail"_s, u"ops@acme.test"_s}};
    c[u"clauses"_s] =
        QJsonArray{QJsonObject{{u"title"_s, u"Fees"_s}, {u"body"_s, u"Due within thirty days."_s}},
                   QJsonObject{{u"title"_s, u"Scope"_s}, {u"body"_s, u"Logo and colours."_s}}};
    return c;
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

class TestCovenlyDiff : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Returns the full path for callers that pass it on. Others drop it and use the bare name,
    // which works because the tool runs in this folder. A name used again replaces the earlier
    // file.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        writeBytes(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Qt Test calls this once before the first row, so the files written here are there for every
    // row.
    void exitsByWhetherTheyDiffer_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out"); // a line the output holds, or empty
        QTest::addColumn<QString>("err"); // a text standard error holds, or empty

        QJsonObject changed = contract();
        changed[u"partyBEmail"_s] = u"legal@acme.test"_s;
        // toArray gives a copy, so the changed list has to be put back into the object, or the
        // section would stay as it was.
        QJsonArray clauses = changed[u"clauses"_s].toArray();
        clauses[0] = QJsonObject{{u"title"_s, u"Fees"_s}, {u"body"_s, u"Due within forty days."_s}};
        changed[u"clauses"_s] = clauses;
        QJsonObject spaced = contract();
        // Spaces at both ends of a value are expected to make no difference.
        spaced[u"partyBEmail"_s] = u"  ops@acme.test "_s;
        write(u"old.json"_s, json(contract()));
        write(u"new.json"_s, json(changed));
        write(u"spaced.json"_s, json(spaced));
        // Cut off inside the list, so it cannot be parsed.
        write(u"broken.json"_s, "{\"clauses\": [");

        QTest::newRow("equal") << QStringList{u"old.json"_s, u"old.json"_s} << 0 << u"No differences."_s
                               << QString();
        QTest::newRow("white space only")
            << QStringList{u"old.json"_s, u"spaced.json"_s} << 0 << u"No differences."_s << QString();
        // One section's body and the email were changed, which gives exactly these two counts.
        QTest::newRow("differ") << QStringList{u"old.json"_s, u"new.json"_s} << 1
                                << u"1 section changed; 1 field changed"_s << QString();
        // Removed words stand in [-...-] and added ones in {+...+}, with the unchanged words
        // around them. The leading spaces belong to the expected text, as whole lines are
        // compared.
        QTest::newRow("word marks") << QStringList{u"old.json"_s, u"new.json"_s} << 1
                                    << u"      Due within [-thirty-] {+forty+} days."_s << QString();
        QTest::newRow("field") << QStringList{u"old.json"_s, u"new.json"_s} << 1
                               << u"  Party B email: \"ops@acme.test\" \u2192 \"legal@acme.test\""_s
                               << QString();
        QTest::newRow("one input") << QStringList{u"old.json"_s} << 2 << QString() << u"missing NEW.json"_s;
        QTest::newRow("three inputs") << QStringList{u"old.json"_s, u"new.json"_s, u"x.json"_s} << 2
                                      << QString() << u"extra argument 'x.json'"_s;
        QTest::newRow("unknown option") << QStringList{u"-d"_s, u"out"_s, u"old.json"_s, u"new.json"_s} << 2
                                        << QString() << u"unknown option '-d'"_s;
        QTest::newRow("missing file")
            << QStringList{u"old.json"_s, u"gone.json"_s} << 3 << QString() << u"cannot read gone.json"_s;
        QTest::newRow("not JSON") << QStringList{u"broken.json"_s, u"old.json"_s} << 3 << QString()
                                  << u"broken.json is not JSON"_s;
        // With --version a single file is enough. A label that is not in it counts as an input
        // problem, code 3, and not as a usage error, code 2.
        QTest::newRow("no such version") << QStringList{u"--version"_s, u"Version 9"_s, u"old.json"_s} << 3
                                         << QString() << u"has no version \"Version 9\""_s;
    }

    void exitsByWhetherTheyDiffer() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const ToolRun run = runTool(QStringList{u"diff"_s} + args, {}, dir_.path());
        QCOMPARE(run.code, code);
        // The output is split so that the expected text must be a whole line. For errors, part of
        // the text is enough.
        if (!out.isEmpty())
            QVERIFY2(run.outText().split(u'\n').contains(out), qPrintable(run.outText()));
        if (!err.isEmpty())
            QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // After a failure standard output stays empty, so a reader of it cannot take half a result
        // for an answer.
        if (code >= 2)
            QVERIFY(run.out.isEmpty());
    }

    void comparesAVersionInsideTheFile() {
        // Version 1 holds the older wording; the file's own fields are its working draft.
        QJsonObject file = contract();
        // The saved version differs from the file's own fields only in the title, hence the single
        // changed field expected below.
        QJsonObject older = contract();
        older[u"agreementTitle"_s] = u"Brand update"_s;
        file[u"versions"_s] = QJsonArray{QJsonObject{
            {u"label"_s, u"Version 1"_s}, {u"savedAt"_s, u"2026-03-01T10:00:00.000"_s}, {u"data"_s, older}}};
        // This label names the newer side in the heading, while the older side takes the label of
        // the version asked for.
        file[u"versionLabel"_s] = u"Working draft"_s;
        write(u"versions.json"_s, json(file));

        ToolRun run =
            runTool({u"diff"_s, u"--version"_s, u"Version 1"_s, u"versions.json"_s}, {}, dir_.path());
        QCOMPARE(run.code, 1);
        QVERIFY(run.outText().startsWith(u"Changes from Version 1 to Working draft\n1 field changed\n"_s));
        // The saved version counts as the old side, so its wording stands before the arrow.
        QVERIFY(run.outText().contains(u"Agreement title: \"Brand update\" \u2192 \"Brand refresh\""_s));

        // The one file read from standard input.
        run = runTool({u"diff"_s, u"--version"_s, u"Version 1"_s, u"-"_s}, json(file), dir_.path());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.outText().startsWith(u"Changes from Version 1 to Working draft\n1 field changed\n"_s),
                 qPrintable(run.err));

        // Against another file, read from standard input.
        run = runTool({u"diff"_s, u"--version=Version 1"_s, u"versions.json"_s, u"-"_s}, json(older),
                      dir_.path());
        // The saved version's data and the piped contract are the same object, so the result is 0.
        // That contract has no label and no file name, so the heading calls it standard input.
        QCOMPARE(run.code, 0);
        QVERIFY(run.outText().startsWith(u"Changes from Version 1 to standard input\nNo differences.\n"_s));
    }

    void writesTheChangesPdf() {
        QJsonObject changed = contract();
        changed[u"agreementTitle"_s] = u"Brand refresh, phase two"_s;
        write(u"a.json"_s, json(contract()));
        write(u"b.json"_s, json(changed));
        ToolRun run =
            runTool({u"diff"_s, u"a.json"_s, u"b.json"_s, u"-o"_s, u"changes.pdf"_s}, {}, dir_.path());
        // Writing the PDF does not change the meaning of the code: 1 still says that the contracts
        // differ. Standard output is empty because the result went to the file.
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(isWholePdf(fileBytes(dir_.filePath(u"changes.pdf"_s))));

        // Equal contracts still give a complete PDF, here on standard output, and the code 0.
        run = runTool({u"diff"_s, u"a.json"_s, u"a.json"_s, u"-o"_s, u"-"_s}, {}, dir_.path());
        QCOMPARE(run.code, 0);
        QVERIFY(isWholePdf(run.out));

        // A folder in the way: nothing half-written, and the code of a failed write.
        QDir(dir_.path()).mkdir(u"taken.pdf"_s);
        run = runTool({u"diff"_s, u"a.json"_s, u"b.json"_s, u"-o"_s, u"taken.pdf"_s}, {}, dir_.path());
        // The two files differ, but the failed write decides: the code is 4 and not 1.
        QCOMPARE(run.code, 4);
        QVERIFY(run.err.contains(u"cannot write taken.pdf"_s));
    }

    // The two sides go by their version labels, or by their file names without the folders.
    void namesTheSidesByLabelOrFileName_data() {
        // An empty label means that the contract has none. The last two rows show when a label is
        // passed over: the old side's "Working draft" gives way to its file name, and two equal
        // labels, which could not tell the sides apart, give way to both file names.
        QTest::addColumn<QString>("oldLabel");
        QTest::addColumn<QString>("newLabel");
        QTest::addColumn<QString>("title");
        QTest::newRow("labels") << u"Version 2"_s << u"Version 3"_s
                                << u"Changes from Version 2 to Version 3"_s;
        QTest::newRow("one label") << QString() << u"Version 3"_s << u"Changes from old.json to Version 3"_s;
        QTest::newRow("no labels") << QString() << QString() << u"Changes from old.json to new.json"_s;
        QTest::newRow("the working draft's")
            << u"Working draft"_s << u"Version 3"_s << u"Changes from old.json to Version 3"_s;
        QTest::newRow("the same label")
            << u"Version 3"_s << u"Version 3"_s << u"Changes from old.json to new.json"_s;
    }
    void namesTheSidesByLabelOrFileName() {
        QFETCH(QString, oldLabel);
        QFETCH(QString, newLabel);
        QFETCH(QString, title);
        QJsonObject before = contract();
        QJsonObject after = contract();
        after[u"agreementTitle"_s] = u"Brand refresh, phase two"_s;
        if (!oldLabel.isEmpty())
            before[u"versionLabel"_s] = oldLabel;
        if (!newLabel.isEmpty())
            after[u"versionLabel"_s] = newLabel;
        // The two files lie at different depths, so a title that kept any folder would not match.
        QDir(dir_.path()).mkpath(u"a/long/folder"_s);
        const QString older = write(u"a/long/folder/old.json"_s, json(before));
        const QString newer = write(u"a/new.json"_s, json(after));
        ToolRun run = runTool({u"diff"_s, older, newer}, {}, dir_.path());
        QCOMPARE(run.code, 1);
        // The added line break makes the title the whole first line and not just its beginning.
        QVERIFY2(run.outText().startsWith(title + u'\n'), qPrintable(run.outText()));

        run = runTool({u"diff"_s, older, newer, u"-o"_s, u"changes.pdf"_s}, {}, dir_.path());
        QCOMPARE(run.code, 1);
        // This part needs the pdftotext program on the search path. Without it waitForFinished
        // returns false and the test fails. The dash makes it print the text instead of writing a
        // file.
        QProcess extract;
        extract.start(u"pdftotext"_s, {dir_.filePath(u"changes.pdf"_s), u"-"_s});
        QVERIFY(extract.waitForFinished(30000));
        const QString text = QString::fromUtf8(extract.readAllStandardOutput());
        // simplified turns line breaks and runs of spaces into single spaces, so the title is
        // found even where the page wraps it.
        QVERIFY2(text.simplified().contains(title), qPrintable(text));
        // The word occurs in the old file's path but not in the contracts, so finding it would
        // mean that the path got into the PDF.
        QVERIFY(!text.contains(u"folder"_s));
    }

    void hasItsHelp() {
        const ToolRun run = runTool({u"diff"_s, u"--help"_s});
        QCOMPARE(run.code, 0);
        QVERIFY(run.outText().startsWith(u"Usage: covenly diff OLD.json NEW.json"_s));
        // The line break and the two spaces make sure that diff has an entry of its own in the
        // general help and is not just mentioned in a sentence.
        QVERIFY(runTool({u"--help"_s}).outText().contains(u"\n  diff "_s));
    }
};

// Creates a core application without a window system, which is all that starting processes needs.
QTEST_GUILESS_MAIN(TestCovenlyDiff)
#include "tst_covenly_diff.moc"
