/*
 * Runs the real command line tool on batches of contract files and judges it by exit code,
 * standard error and the exact content of the output folder. Each case takes its own numbered
 * folder, writes or links its inputs there, starts the tool, then compares a full listing that
 * includes hidden entries, so leftover staging files count as differences. Cases that only need
 * the result use the blocking runTool; those that send signals or need a terminal drive a QProcess
 * themselves. Data functions feed their rows to the slot of the same name, and inputs derive from
 * a few fixtures, so expected names and messages depend on those fixtures' contents.
 */
#include "cli/CovenlyProcess.h"
#include "pdf/PdfReadBack.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace covenly::test;

namespace {

// The valid fixture with its number and title replaced.
QByteArray contractJson(const QString& number, const QString& title) {
    // Only these two keys change, so whatever else the fixture needs to be accepted stays in
    // place. An empty or blank value is written as such, not left out.
    QJsonObject object = QJsonDocument::fromJson(fileBytes(fixture(u"valid-contract.json"_s))).object();
    object[u"contractNumber"_s] = number;
    object[u"agreementTitle"_s] = title;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The PDF's objects, unpacked, without what differs between two builds of it: the creation time and the
// ID made from it.
QByteArray withoutBuildTime(const QByteArray& packed) {
    // Unpacking comes first because the patterns can only match plain text, not compressed
    // streams.
    const QByteArray pdf = pdfUnpacked(packed);
    static const QRegularExpression date(u"/CreationDate \\(D:\\d+Z\\)"_s);
    static const QRegularExpression created(u"<xmp:CreateDate>[^<]*</xmp:CreateDate>"_s);
    static const QRegularExpression id(u"/ID \\[<[0-9a-f]+><[0-9a-f]+>\\]"_s);
    // Latin-1 maps each byte to one character and back, so binary data survives the trip through
    // QString. Decoding as UTF-8 would replace invalid bytes and could hide a real difference.
    QString text = QString::fromLatin1(pdf);
    text.replace(date, QString()).replace(created, QString()).replace(id, QString());
    return text.toLatin1();
}

// Hidden entries are listed so that a leftover dot folder shows up. The order is by character
// code: "a-2.pdf" comes before "a.pdf" because '-' sorts before '.', and capitals come before
// small letters. Expected lists must be written in that order.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Many documents in one run: naming, clashes, failures among good inputs, interruption.
class TestCovenlyBatch : public QObject {
    Q_OBJECT

private:
    // Shared by all cases and removed with everything in it when the test object is destroyed.
    QTemporaryDir dir;
    // Never reset, so no two cases or data rows share a folder and suffixes such as "-2" come only
    // from a row's own files.
    int round = 0;

    // A fresh folder for one case.
    QString freshFolder() {
        const QString path = dir.filePath(QString::number(++round));
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    void outputNames_data() {
        QTest::addColumn<QStringList>("inputs"); // "path|contract number|title"
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("existing"); // files already in the output folder
        QTest::addColumn<QStringList>("expected"); // the output folder afterwards
        // Only the last extension is dropped, so "b.v2.json" gives "b.v2.pdf", and a name without
        // an extension just gains ".pdf".
        QTest::newRow("base names") << QStringList{u"a.json|CTR-1|T"_s, u"b.v2.json|CTR-1|T"_s,
                                                   u"c|CTR-1|T"_s}
                                    << QStringList{} << QStringList{}
                                    << QStringList{u"a.pdf"_s, u"b.v2.pdf"_s, u"c.pdf"_s};
        // Clashes are counted by output name, not by input path: three inputs called "a" give a,
        // a-2 and a-3.
        QTest::newRow("same base name in two folders")
            << QStringList{u"x/a.json|CTR-1|T"_s, u"y/a.json|CTR-1|T"_s, u"z/a.json|CTR-1|T"_s}
            << QStringList{} << QStringList{} << QStringList{u"a-2.pdf"_s, u"a-3.pdf"_s, u"a.pdf"_s};
        // Files already present are never overwritten. With a.pdf and a-2.pdf taken, a.json goes
        // to a-3.pdf; with b.pdf taken, b.json goes to b-2.pdf.
        QTest::newRow("names already in the folder")
            << QStringList{u"a.json|CTR-1|T"_s, u"b.json|CTR-1|T"_s} << QStringList{}
            << QStringList{u"a.pdf"_s, u"a-2.pdf"_s, u"b.pdf"_s}
            << QStringList{u"a-2.pdf"_s, u"a-3.pdf"_s, u"a.pdf"_s, u"b-2.pdf"_s, u"b.pdf"_s};
        // The name falls back step by step: the number, then the title if the number is blank,
        // then "contract" if both are. In the title, the colon and space together become one
        // hyphen. Since contract.pdf exists already, the last input becomes contract-2.pdf.
        QTest::newRow("from the contract number")
            << QStringList{u"1.json|CTR-0001|T"_s, u"2.json|CTR-0001|T"_s,
                           u"3.json| |Website Redesign: Phase 2"_s, u"4.json||"_s}
            << QStringList{u"--name-from-number"_s, u"--draft"_s} << QStringList{u"contract.pdf"_s}
            << QStringList{u"CTR-0001-2.pdf"_s, u"CTR-0001.pdf"_s, u"Website-Redesign-Phase-2.pdf"_s,
                           u"contract-2.pdf"_s, u"contract.pdf"_s};
        // The row's name matters: outputNames picks the review-log command when it starts with
        // "review". The clash suffix goes after the whole stem, giving "-review-log-2".
        QTest::newRow("review logs from the contract number")
            << QStringList{u"1.json|CTR-0001|T"_s, u"2.json|CTR-0001|T"_s}
            << QStringList{u"--name-from-number"_s, u"-j"_s, u"1"_s} << QStringList{}
            << QStringList{u"CTR-0001-review-log-2.pdf"_s, u"CTR-0001-review-log.pdf"_s};
    }

    void outputNames() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, options);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, expected);
        const QString base = freshFolder();
        const QString outDir = base + u"/out"_s;
        // Made here rather than left to the tool, because the existing files must be in it before
        // the run.
        QVERIFY(QDir().mkpath(outDir));
        for (const QString& name : existing)
            QVERIFY(writeBytes(outDir + u'/' + name, "kept"));
        QStringList args{QString::fromLatin1(QTest::currentDataTag()).startsWith(u"review"_s)
                             ? u"review-log"_s
                             : u"pdf"_s};
        for (const QString& input : inputs) {
            // Empty parts are kept, so "4.json||" still yields three parts and parts[2] is valid.
            // Each input needs both separators.
            const QStringList parts = input.split(u'|');
            const QString path = base + u"/in/"_s + parts[0];
            // Inputs such as "x/a.json" need their own parent folder before they can be written.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(writeBytes(path, contractJson(parts[1], parts[2])));
            args << path;
        }
        args << options << u"-d"_s << outDir;
        const ToolRun run = runTool(args);
        // Compared before the exit code, so that a failing run shows its message in the test log.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(entriesOf(outDir), expected);
        for (const QString& name : expected) {
            const QByteArray bytes = fileBytes(outDir + u'/' + name);
            // A file that was there before must still hold its old bytes; anything else must be a
            // finished PDF.
            QVERIFY2(existing.contains(name) ? bytes == "kept" : isWholePdf(bytes), qPrintable(name));
        }
    }

    void namesFollowTheInputOrder() {
        // The first input gets the plain name whatever thread finishes first: its PDF carries its title.
        const QString base = freshFolder();
        QStringList args{u"pdf"_s, u"--name-from-number"_s};
        for (int i = 0; i < 6; ++i) {
            const QString path = base + u"/"_s + QString::number(i) + u".json"_s;
            QVERIFY(writeBytes(path, contractJson(u"CTR-7"_s, u"Title "_s + QString::number(i))));
            args << path;
        }
        args << u"-d"_s << base + u"/out"_s;
        QCOMPARE(runTool(args).code, 0);
        for (int i = 0; i < 6; ++i) {
            // Suffixes start at 2: input 0 gives CTR-7.pdf, input 1 gives CTR-7-2.pdf and input 5
            // gives CTR-7-6.pdf.
            const QString name = i == 0 ? u"CTR-7.pdf"_s : u"CTR-7-"_s + QString::number(i + 1) + u".pdf"_s;
            const QByteArray bytes = fileBytes(base + u"/out/"_s + name);
            QVERIFY2(pdfInfo(bytes).value(u"Title"_s) == u"Title "_s + QString::number(i), qPrintable(name));
        }
    }

    void parallelBuildsMatchOneThread() {
        // Threads share the font configuration and the fonts; each document must come out as if alone.
        const QString base = freshFolder();
        const ToolRun sample = runTool({u"sample"_s});
        QVERIFY(writeBytes(base + u"/sample.json"_s, sample.out));
        QStringList inputs;
        for (int i = 0; i < 8; ++i) {
            for (const QString& source : {base + u"/sample.json"_s, fixture(u"valid-contract.json"_s),
                                          fixture(u"no-client.json"_s)}) {
                // The running count serves as the file name, so the 8 rounds of 3 sources become
                // 0.json to 23.json without clashes.
                const QString path = base + u"/"_s + QString::number(inputs.size()) + u".json"_s;
                QVERIFY(QFile::copy(source, path));
                inputs << path;
            }
        }
        for (const QString& command : {u"pdf"_s, u"review-log"_s}) {
            // The set includes a contract without a client, which the pdf command refuses unless
            // it gets --draft; without the flag the run could not return 0.
            const QStringList draft = command == u"pdf"_s ? QStringList{u"--draft"_s} : QStringList{};
            const QString serial = base + u"/serial-"_s + command;
            const QString parallel = base + u"/parallel-"_s + command;
            auto build = [&](const QString& jobs, const QString& folder) {
                return runTool(QStringList{command} + draft + inputs + QStringList{jobs, u"-d"_s, folder})
                    .code;
            };
            // The run with one job is the reference that the run with eight jobs is measured
            // against.
            QCOMPARE(build(u"-j1"_s, serial), 0);
            QCOMPARE(build(u"-j8"_s, parallel), 0);
            const QStringList names = entriesOf(serial);
            // Keeps the loop below from passing on an empty or partly filled folder.
            QCOMPARE(names.size(), inputs.size());
            QCOMPARE(entriesOf(parallel), names);
            for (const QString& name : names)
                QVERIFY2(withoutBuildTime(fileBytes(serial + u'/' + name)) ==
                             withoutBuildTime(fileBytes(parallel + u'/' + name)),
                         qPrintable(command + u' ' + name));
        }
    }

    void failuresAreReportedAndTheRestGoOn_data() {
        QTest::addColumn<QStringList>("bad"); // kinds of bad input mixed among two good ones
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("written");
        // In these rows a refused contract alone gives 1, an unreadable input gives 3 even beside
        // a refused one, and an output that cannot be written gives 4.
        QTest::newRow("refused") << QStringList{u"refused"_s} << QStringList{} << 1
                                 << QStringList{u"good1.pdf"_s, u"good2.pdf"_s};
        QTest::newRow("refused and unreadable")
            << QStringList{u"refused"_s, u"missing"_s, u"notjson"_s} << QStringList{} << 3
            << QStringList{u"good1.pdf"_s, u"good2.pdf"_s};
        // Both good files are copies of one fixture and so carry the same number, which is why the
        // second one gets "-2".
        QTest::newRow("unreadable, named from number")
            << QStringList{u"missing"_s, u"refused"_s} << QStringList{u"--name-from-number"_s} << 3
            << QStringList{u"CTR-2026-018-2.pdf"_s, u"CTR-2026-018.pdf"_s};
        // No name of this kind fits the file system: refused at once, where probing "-2", "-3"… never ends.
        QTest::newRow("output name too long") << QStringList{u"overlong"_s} << QStringList{} << 4
                                              << QStringList{u"good1.pdf"_s, u"good2.pdf"_s};
        // With --draft the incomplete contract is built and gives no error, so only the missing
        // file decides the code.
        QTest::newRow("draft builds the invalid one")
            << QStringList{u"refused"_s, u"missing"_s} << QStringList{u"--draft"_s} << 3
            << QStringList{u"good1.pdf"_s, u"good2.pdf"_s, u"refused.pdf"_s};
    }

    void failuresAreReportedAndTheRestGoOn() {
        QFETCH(QStringList, bad);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QStringList, written);
        const QString base = freshFolder();
        const QString good1 = base + u"/good1.json"_s;
        const QString good2 = base + u"/good2.json"_s;
        QVERIFY(QFile::copy(fixture(u"valid-contract.json"_s), good1));
        QVERIFY(QFile::copy(fixture(u"valid-contract.json"_s), good2));
        // The bad inputs go between the two good ones, so good2 is written only if the batch
        // carries on after a failure.
        QStringList args{u"pdf"_s, good1};
        QStringList expectedErrors;
        for (const QString& kind : bad) {
            // 300 characters exceed the usual limit of 255 bytes for one file name. The input
            // itself cannot exist either, yet the expected message is about writing, so the output
            // name has to be rejected before the input is read.
            const QString name = kind == u"overlong"_s ? QString(300, u'a') : kind;
            const QString path = base + u'/' + name + u".json"_s;
            if (kind == u"overlong"_s) {
                expectedErrors << u"covenly: cannot write "_s + base + u"/out/"_s + name +
                                      u".pdf: File name too long"_s;
            } else if (kind == u"refused"_s) {
                QVERIFY(QFile::copy(fixture(u"no-client.json"_s), path));
                if (!options.contains(u"--draft"_s))
                    expectedErrors << u"covenly: "_s + path + u" refused: Add Party B / client name."_s;
            } else if (kind == u"missing"_s) {
                expectedErrors << u"covenly: cannot read "_s + path + u": No such file or directory"_s;
            } else {
                // Cut off after a key, so the file can be read but does not parse.
                QVERIFY(writeBytes(path, "{\"partyAName\":"));
                expectedErrors << u"covenly: "_s + path +
                                      u" is not JSON (or not valid UTF-8, or nested too deeply)"_s;
            }
            args << path;
        }
        args << good2 << options << u"-d"_s << base + u"/out"_s;
        const ToolRun run = runTool(args);
        QCOMPARE(run.code, code);
        QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
        // Both lists are sorted because worker threads may report failures in any order; only the
        // set of messages is checked.
        errors.sort();
        expectedErrors.sort();
        QCOMPARE(errors, expectedErrors);
        // An exact match also shows that failed inputs leave no partial file behind.
        QCOMPARE(entriesOf(base + u"/out"_s), written);
        for (const QString& name : written)
            QVERIFY(isWholePdf(fileBytes(base + u"/out/"_s + name)));
    }

    void outputFolderThatIsAFileRefusesTheBatch() {
        const QString base = freshFolder();
        const QString notFolder = base + u"/out"_s;
        QVERIFY(writeBytes(notFolder, "a file"));
        const ToolRun run = runTool({u"pdf"_s, fixture(u"valid-contract.json"_s), u"-d"_s, notFolder});
        QCOMPARE(run.code, 4);
        // The whole text is compared, so the folder is reported once and no message about the
        // input follows.
        QCOMPARE(run.err, u"covenly: cannot write into "_s + notFolder + u": Not a directory\n"_s);
        QCOMPARE(fileBytes(notFolder), QByteArray("a file"));
    }

    void progressLineOnlyOnATerminal() {
        const QString base = freshFolder();
        const QStringList args{u"pdf"_s, fixture(u"valid-contract.json"_s), fixture(u"no-client.json"_s),
                               u"-d"_s, base + u"/piped"_s};
        // Standard error is a pipe here: failures only.
        const ToolRun piped = runTool(args);
        QCOMPARE(piped.code, 1);
        // Exactly one line, for the refused contract.
        QCOMPARE(piped.err.count(u'\n'), 1);
        QVERIFY(!piped.err.contains(u"done"_s));

        // script(1) runs a command on a pseudo-terminal, which makes the tool see a terminal on
        // standard error.
        const QString script = QStandardPaths::findExecutable(u"script"_s);
        if (script.isEmpty())
            QSKIP("no script(1) to give the tool a terminal");
        QStringList quoted;
        // The command goes through a shell, so each argument is put in single quotes, and a quote
        // inside becomes '\'' : it's turns into 'it'\''s'. The first three arguments are the
        // command and both inputs; only the folder differs from the piped run.
        for (QString arg : QStringList{QStringLiteral(COVENLY_TOOL)} + args.mid(0, 3) +
                               QStringList{u"-d"_s, base + u"/tty"_s})
            quoted << u'\'' + arg.replace(u'\'', u"'\\''"_s) + u'\'';
        QProcess process;
        // -e makes script return the tool's own exit code, which the check for 1 below relies on;
        // /dev/null takes the recording.
        process.start(script, {u"-q"_s, u"-e"_s, u"-c"_s, quoted.join(u' '), u"/dev/null"_s});
        QVERIFY(process.waitForFinished(120000));
        // On the pseudo-terminal the tool's two output streams are one, and script passes both to
        // its standard output.
        const QString terminal = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 1);
        // The refused contract counts as done too, hence 2/2 with 1 failed.
        QVERIFY2(terminal.contains(u"covenly: 2/2 done, 1 failed"_s), qPrintable(terminal));
        QVERIFY2(terminal.contains(u"refused: Add Party B / client name."_s), qPrintable(terminal));
    }

    void outputsAreWholeAndInPlaceAcrossCommitGroups() {
        // Outputs are flushed and renamed in groups: every one must arrive, whole, with no temporary left.
        const QString base = freshFolder();
        const QString outDir = base + u"/out"_s;
        QStringList args{u"pdf"_s, u"-j"_s, u"8"_s};
        constexpr int total = 150;
        QStringList expected;
        for (int i = 0; i < total; ++i) {
            const QString path = base + u"/c"_s + QString::number(i) + u".json"_s;
            // Links are cheaper than 150 copies, and the output takes its name from the link, not
            // from the fixture it points to.
            QVERIFY(QFile::link(fixture(u"valid-contract.json"_s), path));
            args << path;
            expected << u"c"_s + QString::number(i) + u".pdf"_s;
        }
        args << u"-d"_s << outDir;
        QCOMPARE(runTool(args).code, 0);
        QStringList entries = entriesOf(outDir);
        // The expected names were built in numeric order, while text order puts c10 before c2, so
        // both lists are sorted the same way.
        entries.sort();
        expected.sort();
        QCOMPARE(entries, expected);
        for (const QString& name : entries)
            QVERIFY2(isWholePdf(fileBytes(outDir + u'/' + name)), qPrintable(name));
    }

    void stoppedBatchLeavesOnlyWholePdfs_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << SIGKILL; // nothing runs after it: the next batch tidies up
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void stoppedBatchLeavesOnlyWholePdfs() {
        QFETCH(int, signal);
        const QString base = freshFolder();
        const QString outDir = base + u"/out"_s;
        QStringList args{u"pdf"_s, u"-j"_s, u"2"_s};
        // Large enough, with only two jobs, that work should remain when the signal arrives; a
        // check below fails the case if it does not.
        constexpr int total = 400;
        for (int i = 0; i < total; ++i) { // distinct names, so every output is new
            const QString path = base + u"/c"_s + QString::number(i) + u".json"_s;
            QVERIFY(QFile::link(fixture(u"valid-contract.json"_s), path));
            args << path;
        }
        args << u"-d"_s << outDir;
        QProcess process;
        process.start(QStringLiteral(COVENLY_TOOL), args);
        QVERIFY(process.waitForStarted());
        // The staging folder carries the tool's process ID, so its name must be worked out while
        // the process runs: processId() returns 0 once it has ended.
        const QString staging = outDir + u"/.covenly-batch-"_s + QString::number(process.processId());
        auto pdfCount = [&] { return QDir(outDir).entryList({u"*.pdf"_s}, QDir::Files).size(); };
        // Waits until ten PDFs are in their final place, so the signal hits a batch that is
        // already committing outputs.
        QTRY_VERIFY_WITH_TIMEOUT(pdfCount() >= 10, 120000);
        QVERIFY(QFileInfo(staging).isDir());
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished());
        // SIGTERM, SIGINT and SIGHUP must also end the process by the signal itself, not by a
        // normal exit after tidying up, so that the caller can see why it stopped.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal, as it asked
        QVERIFY2(!process.readAllStandardError().contains("cannot write"), "files vanished under it");

        QStringList entries = entriesOf(outDir);
        const QStringList pdfs = entries.filter(QRegularExpression(u"\\.pdf$"_s));
        QVERIFY2(pdfs.size() < total, "the batch finished before it was stopped");
        for (const QString& name : pdfs) {
            QVERIFY2(isWholePdf(fileBytes(outDir + u'/' + name)), qPrintable(name));
            QProcess check;
            check.start(u"qpdf"_s, {u"--check"_s, outDir + u'/' + name});
            // Where qpdf cannot be started, this deeper check is left out and the header and end
            // marker have to do.
            if (check.waitForStarted())
                QVERIFY2(check.waitForFinished() && check.exitCode() == 0, qPrintable(name));
        }
        if (signal == SIGKILL) {
            // Its unfinished files are all in its staging folder, and only there.
            QCOMPARE(entries.size() - pdfs.size(), 1);
            QVERIFY(entries.contains(QFileInfo(staging).fileName()));
            // Matches names such as "c12.pdf.Ab3xYz.tmp": the final name, a random part and the
            // temporary ending.
            static const QRegularExpression temporary(u"^c\\d+\\.pdf\\.\\w+\\.tmp$"_s);
            for (const QString& name : entriesOf(staging))
                QVERIFY2(temporary.match(name).hasMatch(), qPrintable(name));
        } else {
            // A signal that can be caught leaves time to clean up, so neither the staging folder
            // nor anything else but PDFs may remain.
            QCOMPARE(entries, pdfs);
        }

        // The next batch removes the staging folders of gone processes, and only those: this test is
        // alive, and a file is not a staging folder.
        const QString alive =
            outDir + u"/.covenly-batch-"_s + QString::number(QCoreApplication::applicationPid());
        // The number is above the highest process ID Linux hands out, so no process can own it;
        // only being a file keeps this entry from removal.
        const QString notFolder = outDir + u"/.covenly-batch-999999999"_s;
        QVERIFY(QDir().mkpath(alive));
        QVERIFY(writeBytes(notFolder, "kept"));
        QCOMPARE(runTool({u"pdf"_s, fixture(u"valid-contract.json"_s), u"-d"_s, outDir}).code, 0);
        entries = entriesOf(outDir);
        QVERIFY(!entries.contains(QFileInfo(staging).fileName()));
        QVERIFY(entries.contains(QFileInfo(alive).fileName()));
        QCOMPARE(fileBytes(notFolder), QByteArray("kept"));
        QCOMPARE(entries.filter(QRegularExpression(u"\\.pdf$"_s)).size(), pdfs.size() + 1);
        // Three more than the PDFs left by the stopped run: the new PDF, the folder of the living
        // process and the plain file. With 57 PDFs before, there are now 58 among 60 entries.
        QCOMPARE(entries.size(), pdfs.size() + 3);
    }

    void ignoredHangupLetsTheBatchFinish() {
        // Started as nohup starts it: SIGHUP is ignored, and a closed terminal must not stop the batch.
        const QString base = freshFolder();
        const QString outDir = base + u"/out"_s;
        QStringList args{u"pdf"_s, u"-j"_s, u"2"_s};
        constexpr int total = 300;
        for (int i = 0; i < total; ++i) {
            const QString path = base + u"/c"_s + QString::number(i) + u".json"_s;
            QVERIFY(QFile::link(fixture(u"valid-contract.json"_s), path));
            args << path;
        }
        args << u"-d"_s << outDir;
        QProcess process;
        // The modifier runs in the child before the tool is loaded, and an ignored signal stays
        // ignored across exec. The tool has to notice this and not install its own handler over
        // it.
        process.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
        process.start(QStringLiteral(COVENLY_TOOL), args);
        QVERIFY(process.waitForStarted());
        // Waiting for finished outputs means that any signal setup at startup is over before
        // SIGHUP is sent.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(outDir).entryList({u"*.pdf"_s}, QDir::Files).size() >= 10, 120000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGHUP), 0);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Hidden entries count as well, so exactly 300 means that each input has its output and
        // the staging folder is gone.
        QCOMPARE(entriesOf(outDir).size(), total);
    }
};

// Creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCovenlyBatch)
#include "tst_covenly_batch.moc"
