/*
 * Runs the built covenly tool as a child process and judges it from outside, by its exit code, its
 * two output streams and the files it leaves behind. The codes expected here are 0 for success, 1
 * for a refused contract, 2 for a usage error, 3 for unreadable input and 4 for output that cannot
 * be written. Most inputs come from fixtures or from a generator that grows one fixture's lists
 * past the tool's limits. One temporary folder serves the whole test object, so tests that look at
 * its content depend on what earlier ones left in it.
 */
#include "cli/CovenlyProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifndef Q_OS_WIN
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace covenly::test;

namespace {

#ifndef Q_OS_WIN
// The exit code of a child that could not take the rights of the user nobody.
constexpr int kNoRights = 125;

// Runs the tool as a service account would: no XDG folders, the given home and temporary folder, and,
// for a test run as root, the rights of the user nobody, whom a missing or read-only home keeps out.
// None when the tool cannot be started so.
std::optional<ToolRun> runAsServiceAccount(const QStringList& args, const QString& home,
                                           const QString& temp) {
    // Starts from the full environment and changes only what decides where the tool keeps its
    // files, so that it still finds its libraries and programs as usual.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {u"XDG_CACHE_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_RUNTIME_DIR"_s})
        environment.remove(name);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"TMPDIR"_s, temp);
    QProcess process;
    process.setProcessEnvironment(environment);
    // Root may write to a folder whatever its permissions say, so without this change of user a
    // read-only home would prove nothing.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return std::nullopt;
        // The ids are copied out because getpwnam returns a pointer to storage that a later call
        // may overwrite. The child then needs nothing but these two numbers.
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        // This runs in the child between fork and exec. The order matters: groups go first, then
        // the group id, then the user id, because after setuid the process no longer has the right
        // to change its groups. _exit leaves without running the exit handlers or flushing the
        // buffers copied from the test process.
        process.setChildProcessModifier([uid, gid] {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(kNoRights);
        });
    }
    process.start(QStringLiteral(COVENLY_TOOL), args);
    // waitForFinished also returns false for a process that never started, and error() tells that
    // case apart. The limit is 120000 ms, two minutes.
    if (!process.waitForFinished(120000) && process.error() == QProcess::FailedToStart)
        return std::nullopt;
    // The codes these tests expect of the tool run from 0 to 4, so 125 can be told from an answer
    // of the tool itself.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == kNoRights)
        return std::nullopt;
    // A crash has no useful exit code, so it becomes -1, which no test expects.
    return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}
#endif

// The valid fixture with `sections` sections, `feedback` feedback items, `versions` versions with their
// data plus `versionsWithoutData` without, and a logo of `logo` Base64 characters; lists are left as
// they are where the count is -1. Three numbers stand among the sections, which the reader skips.
QJsonObject contractWithLists(int sections, int feedback, int versions, int versionsWithoutData, int logo) {
    // Starting from a valid fixture means that only the replaced lists, or a field the caller
    // changes afterwards, can alter the result.
    QJsonObject object = QJsonDocument::fromJson(fileBytes(fixture(u"valid-contract.json"_s))).object();
    if (sections >= 0) {
        // With 80 sections the array has 83 entries, so a tool that counted raw entries would
        // report 83 and fail the comparison.
        QJsonArray clauses{1, 2, 3};
        for (int i = 0; i < sections; ++i)
            clauses.append(QJsonObject{{u"title"_s, u"Heading %1"_s.arg(i)}, {u"body"_s, u"Text"_s}});
        object[u"clauses"_s] = clauses;
    }
    if (feedback >= 0) {
        QJsonArray items;
        for (int i = 0; i < feedback; ++i)
            items.append(QJsonObject{{u"text"_s, u"Ask %1"_s.arg(i)}, {u"status"_s, u"Open"_s}});
        object[u"feedback"_s] = items;
    }
    // Unlike the other lists, the versions are always replaced: with both counts at 0 the contract
    // gets an empty list, not the fixture's own.
    QJsonArray saved;
    for (int i = 0; i < versionsWithoutData; ++i)
        saved.append(QJsonObject{{u"label"_s, u"Lost"_s}});
    // The versions with data come after those without. With 21 and 30 the array holds 51 entries,
    // of which the tool should count 21.
    for (int i = 0; i < versions; ++i)
        saved.append(QJsonObject{{u"label"_s, u"Version %1"_s.arg(i + 1)}, {u"data"_s, QJsonObject{}}});
    object[u"versions"_s] = saved;
    // The letter A is a valid Base64 character, and both lengths used below, 307200 and 307204,
    // are multiples of four, so the text is made of whole Base64 groups.
    if (logo >= 0)
        object[u"logo"_s] = QString(logo, u'A');
    return object;
}

} // namespace

// The tool's conventions: help, version, usage errors, file errors, standard input and output, the sample.
class TestCovenlyCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString out(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    // Each row pairs a command line with the usage line expected first, so help for one command
    // can be told from help for another.
    void helpGoesToStandardOutput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{u"--help"_s}
                                << u"Usage: covenly pdf [--draft] INPUT.json -o OUTPUT.pdf"_s;
        QTest::newRow("-h") << QStringList{u"-h"_s}
                            << u"Usage: covenly pdf [--draft] INPUT.json -o OUTPUT.pdf"_s;
        QTest::newRow("pdf") << QStringList{u"pdf"_s, u"--help"_s}
                             << u"Usage: covenly pdf [--draft] INPUT.json -o OUTPUT.pdf"_s;
        QTest::newRow("review-log") << QStringList{u"review-log"_s, u"-h"_s}
                                    << u"Usage: covenly review-log INPUT.json -o OUTPUT.pdf"_s;
        QTest::newRow("check") << QStringList{u"check"_s, u"--help"_s}
                               << u"Usage: covenly check INPUT.json"_s;
        QTest::newRow("sample") << QStringList{u"sample"_s, u"--help"_s}
                                << u"Usage: covenly sample [--pretty]"_s;
        // Help wins over anything else on the line, even arguments that would be wrong.
        QTest::newRow("help after a wrong option")
            << QStringList{u"check"_s, u"--fast"_s, u"--help"_s} << u"Usage: covenly check INPUT.json"_s;
    }

    void helpGoesToStandardOutput() {
        QFETCH(QStringList, args);
        QFETCH(QString, firstLine);
        const ToolRun run = runTool(args);
        QCOMPARE(run.code, 0);
        // Help that was asked for is a result and not an error: the code is 0 and standard error
        // stays empty.
        QCOMPARE(run.err, QString());
        // section with 0, 0 cuts out the text before the first line break.
        QCOMPARE(run.outText().section(u'\n', 0, 0), firstLine);
        QVERIFY(run.outText().contains(u"Exit codes:"_s));
    }

    void helpListsEveryCommandOptionAndExitCode() {
        const QString help = runTool({u"--help"_s}).outText();
        for (const QString& word : {u"pdf"_s, u"review-log"_s, u"check"_s, u"sample"_s, u"--draft"_s,
                                    u"-o, --output"_s, u"-d, --output-dir"_s, u"-j, --jobs"_s,
                                    u"--name-from-number"_s, u"--pretty"_s, u"-h, --help"_s, u"--version"_s})
            QVERIFY2(help.contains(word), qPrintable(word));
        // The pattern wants the digit at the start of a line, two spaces in and two spaces before
        // its text, so a digit elsewhere in the help does not count as an entry.
        for (int code = 0; code <= 4; ++code)
            QVERIFY2(help.contains(u"\n  "_s + QString::number(code) + u"  "_s),
                     qPrintable(QString::number(code)));
    }

    void versionNamesTheProgramAndItsPdfLibraries() {
        const ToolRun run = runTool({u"--version"_s});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        // The tool's own version must equal the one set by the build, escaped so that its dots
        // match only dots. The library versions are matched by shape alone, as they depend on the
        // machine.
        static const QRegularExpression form(u"^covenly "_s +
                                             QRegularExpression::escape(QStringLiteral(COVENLY_VERSION)) +
                                             u"\ncairo \\d+\\.\\d+\\.\\d+, Pango \\d+\\.\\d+\\.\\d+\n$"_s);
        QVERIFY2(form.match(run.outText()).hasMatch(), run.out.constData());
    }

    // The message column holds the text between "covenly: " and the line that points to the help.
    // Once a command is recognised, its name opens the message and the hint names that command's
    // help. Before that, the hint is for covenly alone.
    void usageErrorsNameTheArgument_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("helpCommand");
        // A real, valid file, so that the argument under test is the only thing wrong with the
        // line.
        const QString in = fixture(u"valid-contract.json"_s);
        QTest::newRow("nothing") << QStringList{} << u"missing command"_s << u"covenly"_s;
        QTest::newRow("unknown command")
            << QStringList{u"print"_s, in} << u"unknown command 'print'"_s << u"covenly"_s;
        QTest::newRow("unknown tool option")
            << QStringList{u"--fast"_s} << u"unknown option '--fast'"_s << u"covenly"_s;
        QTest::newRow("version with more")
            << QStringList{u"--version"_s, u"x"_s} << u"extra argument 'x'"_s << u"covenly"_s;
        QTest::newRow("pdf without output")
            << QStringList{u"pdf"_s, in} << u"pdf: missing output: give -o OUTPUT.pdf or -d FOLDER"_s
            << u"covenly pdf"_s;
        QTest::newRow("pdf without input")
            << QStringList{u"pdf"_s, u"-o"_s, u"x.pdf"_s}
            << u"pdf: missing input file (INPUT.json, or - for standard input)"_s << u"covenly pdf"_s;
        QTest::newRow("-o without its value") << QStringList{u"pdf"_s, in, u"-o"_s}
                                              << u"pdf: option -o needs a file name"_s << u"covenly pdf"_s;
        // An empty value is treated like a missing one and gets the same message.
        QTest::newRow("-o empty") << QStringList{u"pdf"_s, in, u"-o"_s, u""_s}
                                  << u"pdf: option -o needs a file name"_s << u"covenly pdf"_s;
        // The short and the long form are one option: -o followed by --output= counts as given
        // twice, and the message uses the short name.
        QTest::newRow("-o twice") << QStringList{u"pdf"_s, in, u"-o"_s, u"a.pdf"_s, u"--output=b.pdf"_s}
                                  << u"pdf: option -o is given twice"_s << u"covenly pdf"_s;
        QTest::newRow("two inputs to -o")
            << QStringList{u"pdf"_s, in, u"b.json"_s, u"-o"_s, u"x.pdf"_s}
            << u"pdf: extra argument 'b.json': -o takes one input, use -d FOLDER for several"_s
            << u"covenly pdf"_s;
        QTest::newRow("-o and -d") << QStringList{u"pdf"_s, in, u"-o"_s, u"x.pdf"_s, u"-d"_s, u"out"_s}
                                   << u"pdf: options -o and -d cannot be used together"_s << u"covenly pdf"_s;
        QTest::newRow("-j without -d") << QStringList{u"pdf"_s, in, u"-j"_s, u"2"_s, u"-o"_s, u"x.pdf"_s}
                                       << u"pdf: option -j works only with -d"_s << u"covenly pdf"_s;
        // The value may be joined to the short option, as in -j0. The message quotes the value as
        // typed, here '0' and in the next row 'many'.
        QTest::newRow("-j zero") << QStringList{u"pdf"_s, in, u"-j0"_s, u"-d"_s, u"out"_s}
                                 << u"pdf: option -j needs a whole number from 1 to 1024, not '0'"_s
                                 << u"covenly pdf"_s;
        QTest::newRow("-j word") << QStringList{u"pdf"_s, in, u"--jobs=many"_s, u"-d"_s, u"out"_s}
                                 << u"pdf: option -j needs a whole number from 1 to 1024, not 'many'"_s
                                 << u"covenly pdf"_s;
        QTest::newRow("--name-from-number without -d")
            << QStringList{u"pdf"_s, in, u"--name-from-number"_s, u"-o"_s, u"x.pdf"_s}
            << u"pdf: option --name-from-number works only with -d"_s << u"covenly pdf"_s;
        QTest::newRow("standard input in a batch")
            << QStringList{u"pdf"_s, u"-"_s, u"-d"_s, u"out"_s}
            << u"pdf: standard input (-) cannot be read with -d"_s << u"covenly pdf"_s;
        QTest::newRow("unknown option") << QStringList{u"pdf"_s, u"--fast"_s, in, u"-o"_s, u"x.pdf"_s}
                                        << u"pdf: unknown option '--fast'"_s << u"covenly pdf"_s;
        QTest::newRow("draft on review log")
            << QStringList{u"review-log"_s, u"--draft"_s, in, u"-o"_s, u"x.pdf"_s}
            << u"review-log: unknown option '--draft'"_s << u"covenly review-log"_s;
        QTest::newRow("two inputs to check") << QStringList{u"check"_s, in, u"b.json"_s}
                                             << u"check: extra argument 'b.json'"_s << u"covenly check"_s;
        QTest::newRow("output on check") << QStringList{u"check"_s, in, u"-o"_s, u"x.pdf"_s}
                                         << u"check: unknown option '-o'"_s << u"covenly check"_s;
        // The message is put together from the path, since the fixture's place differs between
        // machines.
        QTest::newRow("input to sample")
            << QStringList{u"sample"_s, in} << u"sample: extra argument '"_s + in + u"'"_s
            << u"covenly sample"_s;
    }

    void usageErrorsNameTheArgument() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QString, helpCommand);
        // The tool runs inside the shared folder, so relative names such as x.pdf, a.pdf or out
        // would appear there if a wrong command line still wrote something.
        const ToolRun run = runTool(args, {}, dir.path());
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, u"covenly: "_s + message + u"\nTry '"_s + helpCommand +
                              u" --help' for more information.\n"_s);
        // This needs the folder to be empty beforehand. Qt Test runs the slots in the order they
        // are declared, so a test that writes into the shared folder must stay below this one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    // The %1 in each reason is replaced by the input's path, since that path is known only when
    // the test runs.
    void unreadableInputGivesTheReason_data() {
        QTest::addColumn<QString>("content"); // null: no such file; "dir": a folder
        QTest::addColumn<QString>("reason");  // after the file name
        QTest::newRow("missing") << QString() << u"cannot read %1: No such file or directory"_s;
        QTest::newRow("folder") << u"dir"_s << u"cannot read %1: Is a directory"_s;
        // The object is cut off before its value, so parsing fails. The two rows after it parse
        // well but have something other than an object at the top.
        QTest::newRow("not json") << u"{\"partyAName\": "_s
                                  << u"%1 is not JSON (or not valid UTF-8, or nested too deeply)"_s;
        QTest::newRow("array") << u"[1, 2]"_s << u"%1 is not a JSON object"_s;
        QTest::newRow("string") << u"\"contract\""_s << u"%1 is not a JSON object"_s;
    }

    void unreadableInputGivesTheReason() {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        // The row's tag becomes part of the name, so "not json" gives input-not-json. Each row has
        // a path of its own, and the missing file cannot be one made by another row.
        const QString input =
            out(u"input-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Null content matches neither branch, so nothing is created for the missing file.
        if (content == u"dir"_s)
            QVERIFY(QDir().mkpath(input));
        else if (!content.isNull())
            QVERIFY(writeBytes(input, content.toUtf8()));
        // Both commands must give the same code and the same text for the same bad input. Only pdf
        // names an output, and that file must not appear.
        for (const QStringList& args :
             {QStringList{u"check"_s, input}, QStringList{u"pdf"_s, input, u"-o"_s, out(u"bad.pdf"_s)}}) {
            const ToolRun run = runTool(args);
            QCOMPARE(run.code, 3);
            QCOMPARE(run.err, u"covenly: "_s + reason.arg(input) + u'\n');
            QVERIFY(!QFile::exists(out(u"bad.pdf"_s)));
        }
    }

    // For check the problem found is the result, so it goes to standard output without the
    // "covenly: " prefix, while standard error stays empty. A valid contract prints nothing and
    // gives 0.
    void checkPrintsTheFirstProblemOnStandardOutput() {
        ToolRun run = runTool({u"check"_s, fixture(u"valid-contract.json"_s)});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.isEmpty());
        run = runTool({u"check"_s, fixture(u"no-client.json"_s)});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.outText(), u"Add Party B / client name.\n"_s);
        QCOMPARE(run.err, QString());
    }

    // The five numbers go to contractWithLists in its own order: sections, feedback, versions with
    // data, versions without data, logo length. For the first, the second and the last, -1 keeps
    // what the fixture has.
    void inputOverTheLimitsIsNamedOnStandardError_data() {
        QTest::addColumn<QString>("command");  // "check", "pdf", "review-log" or "batch" (pdf -d)
        QTest::addColumn<QList<int>>("lists"); // sections, feedback, versions (+ without data), logo
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("told"); // after "covenly: <input>: "
        // The limits are inclusive: 40 sections, 60 feedback items, 20 versions with data and
        // 307200 logo characters bring no note, and the 5 versions without data do not push the
        // count to 25.
        QTest::newRow("at every limit")
            << u"check"_s << QList<int>{40, 60, 20, 5, 307200} << true << 0 << QStringList{};
        // Going over a limit is not an error. The tool tells what it leaves out and still ends
        // with 0.
        QTest::newRow("80 sections") << u"check"_s << QList<int>{80, -1, 0, 0, -1} << true << 0
                                     << QStringList{u"80 sections: only the first 40 are kept"_s};
        // The two findings are independent: the note goes to standard error, the refusal goes to
        // standard output, and the refusal alone sets the code to 1.
        QTest::newRow("refused, told both") << u"check"_s << QList<int>{41, -1, 0, 0, -1} << false << 1
                                            << QStringList{u"41 sections: only the first 40 are kept"_s};
        QTest::newRow("versions without data do not count")
            << u"pdf"_s << QList<int>{-1, -1, 21, 30, -1} << true << 0
            << QStringList{u"21 versions: only the first 20 are kept"_s};
        // All four notes are expected in this order, as the test compares the lines as a list. The
        // logo is 4 characters over and is dropped whole, where the lists are cut to their limit.
        QTest::newRow("everything over")
            << u"review-log"_s << QList<int>{45, 61, 25, 0, 307204} << true << 0
            << QStringList{u"45 sections: only the first 40 are kept"_s,
                           u"61 feedback items: only the first 60 are kept"_s,
                           u"25 versions: only the first 20 are kept"_s,
                           u"a logo of 307204 characters: longer than the 307200 kept, so it is left out"_s};
        QTest::newRow("refused pdf") << u"pdf"_s << QList<int>{-1, 70, 0, 0, -1} << false << 1
                                     << QStringList{u"70 feedback items: only the first 60 are kept"_s};
        QTest::newRow("batch") << u"batch"_s << QList<int>{-1, -1, 22, 0, -1} << true << 0
                               << QStringList{u"22 versions: only the first 20 are kept"_s};
        // One refused input is enough to give the whole batch the code 1, though the other input
        // is valid.
        QTest::newRow("batch, refused while named")
            << u"batch"_s << QList<int>{50, -1, 0, 0, -1} << false << 1
            << QStringList{u"50 sections: only the first 40 are kept"_s};
    }

    void inputOverTheLimitsIsNamedOnStandardError() {
        QFETCH(QString, command);
        QFETCH(QList<int>, lists);
        QFETCH(bool, valid);
        QFETCH(int, code);
        QFETCH(QStringList, told);
        // A new folder for each row, because every row uses the same file names.
        QTemporaryDir work;
        const QString input = work.filePath(u"c.json"_s);
        QJsonObject contract = contractWithLists(lists[0], lists[1], lists[2], lists[3], lists[4]);
        // An empty client name is what makes the contract refused. It touches none of the counted
        // lists, so the notes stay the same.
        if (!valid)
            contract[u"partyBName"_s] = QString();
        QVERIFY(writeBytes(input, QJsonDocument(contract).toJson(QJsonDocument::Compact)));
        // This form suits pdf and review-log. The check command takes no output, and "batch" is no
        // command of the tool but the test's word for pdf with -d.
        QStringList args{command, input, u"-o"_s, work.filePath(u"c.pdf"_s)};
        if (command == u"check"_s)
            args = QStringList{command, input};
        else if (command == u"batch"_s) // the other input is within every limit and says nothing
            args = QStringList{u"pdf"_s, u"--name-from-number"_s, fixture(u"valid-contract.json"_s), input,
                               u"-d"_s,  work.filePath(u"out"_s)};
        const ToolRun run = runTool(args);
        QCOMPARE(run.code, code);
        QStringList expected;
        for (const QString& line : told)
            expected << u"covenly: "_s + input + u": "_s + line;
        // Skipping empty parts drops the piece after the last line break, which would otherwise
        // count as a line.
        QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        // takeLast removes the refusal, so that only the notes remain for the comparison below.
        // For check there is nothing to remove, as its refusal goes to standard output.
        if (!valid && command != u"check"_s) // the refusal follows the notes
            QVERIFY2(!lines.isEmpty() && lines.takeLast().contains(u"refused"_s), qPrintable(run.err));
        // Comparing the whole list also proves that no further note was printed.
        QCOMPARE(lines, expected);
        // A note alone must not stop the work: check stays silent on standard output for a valid
        // contract, and a single document is still built whole.
        if (command == u"check"_s)
            QCOMPARE(run.outText(), valid ? QString() : u"Add Party B / client name.\n"_s);
        else if (valid && command != u"batch"_s)
            QVERIFY(isWholePdf(fileBytes(work.filePath(u"c.pdf"_s))));
    }

    // The target already holds known bytes, so the test can tell an untouched file from one
    // emptied or replaced before the refusal.
    void refusedContractWritesNothingAndKeepsExistingFile() {
        const QString target = out(u"existing.pdf"_s);
        QVERIFY(writeBytes(target, "old bytes"));
        const QString input = fixture(u"no-client.json"_s);
        const ToolRun run = runTool({u"pdf"_s, input, u"-o"_s, target});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"covenly: "_s + input + u" refused: Add Party B / client name.\n"_s);
        QCOMPARE(fileBytes(target), QByteArray("old bytes"));

        // As a draft it builds whatever the record holds, replacing the old file.
        QCOMPARE(runTool({u"pdf"_s, u"--draft"_s, input, u"-o"_s, target}).code, 0);
        QVERIFY(isWholePdf(fileBytes(target)));
        // No file ending in .tmp may stay beside the target, neither from the refused run nor from
        // the one that replaced it.
        QCOMPARE(QDir(dir.path()).entryList({u"*.tmp"_s}, QDir::Files), QStringList{});
    }

    // The two runs cover both ways in: a dash reads the JSON from standard input, a path reads it
    // from the file.
    void buildsBothDocumentsFromFileOrStandardInput() {
        const QByteArray json = fileBytes(fixture(u"valid-contract.json"_s));
        ToolRun run = runTool({u"pdf"_s, u"-"_s, u"-o"_s, out(u"contract.pdf"_s)}, json);
        QCOMPARE(run.code, 0);
        QVERIFY(run.err.isEmpty());
        QVERIFY(isWholePdf(fileBytes(out(u"contract.pdf"_s))));

        run = runTool({u"review-log"_s, fixture(u"valid-contract.json"_s), u"-o"_s, out(u"log.pdf"_s)});
        QCOMPARE(run.code, 0);
        QVERIFY(isWholePdf(fileBytes(out(u"log.pdf"_s))));
    }

    void dashOutputWritesThePdfToStandardOutput() {
        // A folder of its own, since the shared one may hold files by now. If the dash were taken
        // as a file name, a file called "-" would turn up here.
        QTemporaryDir cwd;
        for (const QString& command : {u"pdf"_s, u"review-log"_s}) {
            const ToolRun run =
                runTool({command, fixture(u"valid-contract.json"_s), u"-o"_s, u"-"_s}, {}, cwd.path());
            QCOMPARE(run.code, 0);
            QCOMPARE(run.err, QString());
            // Standard output must be the PDF itself, so any message has to go elsewhere or the
            // bytes would be spoiled.
            QVERIFY(isWholePdf(run.out));
        }
        QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void reviewLogNeedsFeedback() {
        // An empty object is readable input, so this is a refusal with code 1 and not a read error
        // with code 3. The message says "standard input" in place of the dash.
        const ToolRun run = runTool({u"review-log"_s, u"-"_s, u"-o"_s, out(u"empty-log.pdf"_s)}, "{}");
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err,
                 u"covenly: standard input refused: Add feedback items before exporting the review log.\n"_s);
        QVERIFY(!QFile::exists(out(u"empty-log.pdf"_s)));
    }

    void unwritableOutputGivesTheReason() {
        const QString json = fixture(u"valid-contract.json"_s);
        // The folders above the file do not exist, and the tool is expected to report that, not to
        // create them.
        const QString missing = out(u"missing/dir/x.pdf"_s);
        ToolRun run = runTool({u"pdf"_s, json, u"-o"_s, missing});
        QCOMPARE(run.code, 4);
        QCOMPARE(run.err, u"covenly: cannot write "_s + missing + u": No such file or directory\n"_s);
        // Here the target is an existing folder, which gets a message of its own.
        run = runTool({u"pdf"_s, json, u"-o"_s, dir.path()});
        QCOMPARE(run.code, 4);
        QCOMPARE(run.err, u"covenly: cannot write "_s + dir.path() + u": not a regular file\n"_s);

        // The folder can be read and entered but not written to.
        const QString locked = out(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root, for one, can write here all the same, and then the error under test cannot happen.
        // The two cases above have already been checked when the test is skipped.
        if (QFileInfo(locked).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        run = runTool({u"pdf"_s, json, u"-o"_s, locked + u"/x.pdf"_s});
        QCOMPARE(run.code, 4);
        QVERIFY2(run.err.endsWith(u": Permission denied\n"_s), qPrintable(run.err));
        // Nothing may be left in the folder, not even a partly written file.
        QVERIFY(QDir(locked).isEmpty());
    }

#ifndef Q_OS_WIN
    // Where the home cannot be written, the fonts go to a folder of the process's own that is gone when it
    // ends, and nothing is said about it.
    void buildsWhereTheHomeCannotBeWritten_data() {
        QTest::addColumn<QString>("home"); // empty: a read-only folder made by the test
        QTest::newRow("missing") << u"/nonexistent"_s;
        QTest::newRow("read-only") << QString();
    }

    void buildsWhereTheHomeCannotBeWritten() {
        QFETCH(QString, home);
        // The row only means something while the path is absent. If a machine has it, the case is
        // skipped and not failed.
        if (!home.isEmpty() && QFileInfo::exists(home))
            QSKIP("the missing home exists on this machine");
        // Open to every user, as the tool may run as nobody here.
        QTemporaryDir shared;
        // QTemporaryDir makes a folder that only its owner may enter, so its permissions have to
        // be widened before another user can reach anything in it.
        QVERIFY(shared.isValid());
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(shared.path(), open));
        const QString temp = shared.filePath(u"tmp"_s);
        QVERIFY(QDir().mkpath(temp));
        // Set separately, because the permissions of the folder above do not pass to a new one.
        QVERIFY(QFile::setPermissions(temp, open));
        if (home.isEmpty()) {
            home = shared.filePath(u"home"_s);
            QVERIFY(QDir().mkpath(home));
            // Not even the owner may write, so the home is closed both to an ordinary user running
            // the test and to nobody.
            QVERIFY(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ExeOther));
        }
        // The tool gets a copy, as the fixture may lie in a folder that nobody cannot enter. The
        // copy is made readable to others because the test's user owns it.
        const QString input = shared.filePath(u"c.json"_s);
        QVERIFY(QFile::copy(fixture(u"valid-contract.json"_s), input));
        QVERIFY(QFile::setPermissions(input, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        const QString output = shared.filePath(u"c.pdf"_s);

        const std::optional<ToolRun> started =
            runAsServiceAccount({u"pdf"_s, input, u"-o"_s, output}, home, temp);
        // An empty result means that the user is unknown, its rights could not be taken, or the
        // tool did not start. This says nothing about the tool's behaviour, so the test is
        // skipped.
        if (!started)
            QSKIP("the tool cannot be run as the user nobody from this build folder");
        const ToolRun& run = *started;
        // Standard error is compared ahead of the code, so a failure shows the tool's message and
        // not just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QVERIFY(isWholePdf(fileBytes(output)));
        // Hidden entries are listed too, since a leftover folder whose name starts with a dot
        // would otherwise go unnoticed.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        // A missing home must still be missing, and a read-only one must still be empty, hidden
        // entries included.
        if (home == u"/nonexistent"_s)
            QVERIFY(!QFileInfo::exists(home));
        else
            QVERIFY(QDir(home).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
#endif

    void sampleIsAContractToStartFrom() {
        const ToolRun compact = runTool({u"sample"_s});
        QCOMPARE(compact.code, 0);
        // A single line break, at the very end, means that the compact sample is one line.
        QCOMPARE(compact.out.count('\n'), 1);
        QVERIFY(compact.out.endsWith('\n'));
        const ToolRun pretty = runTool({u"sample"_s, u"--pretty"_s});
        QCOMPARE(pretty.code, 0);
        QVERIFY(pretty.out.count('\n') > 20);
        const QJsonDocument fromCompact = QJsonDocument::fromJson(compact.out);
        QVERIFY(fromCompact.isObject());
        // The parsed documents are compared, so white space does not matter and --pretty may
        // change the layout but not the content.
        QCOMPARE(QJsonDocument::fromJson(pretty.out), fromCompact);
        QVERIFY(!fromCompact.object().value(u"partyBName"_s).toString().isEmpty());

        // covenly sample > c.json && covenly pdf c.json -o c.pdf
        const QString saved = out(u"c.json"_s);
        QVERIFY(writeBytes(saved, compact.out));
        QCOMPARE(runTool({u"check"_s, saved}).code, 0);
        QCOMPARE(runTool({u"pdf"_s, saved, u"-o"_s, out(u"c.pdf"_s)}).code, 0);
        QVERIFY(isWholePdf(fileBytes(out(u"c.pdf"_s))));
        // Runs the review log from standard input to standard output. It also shows that the
        // sample holds feedback, without which this command refuses.
        const ToolRun log = runTool({u"review-log"_s, u"-"_s, u"-o"_s, u"-"_s}, pretty.out);
        QCOMPARE(log.code, 0);
        QVERIFY(isWholePdf(log.out));
    }
};

// The guiless form needs no display, which suits a test that only starts processes. The .moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCovenlyCli)
#include "tst_covenly_cli.moc"
